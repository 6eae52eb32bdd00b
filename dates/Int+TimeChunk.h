#pragma once

// One-unit chunks: days(3) is a chunk of three days and nothing else.
#include "dates/TimeChunk.h"

namespace Kasels {

TimeChunk seconds(std::int64_t);
TimeChunk minutes(std::int64_t);
TimeChunk hours(std::int64_t);
TimeChunk days(std::int64_t);
TimeChunk weeks(std::int64_t);
TimeChunk months(std::int64_t);
TimeChunk years(std::int64_t);

} // namespace Kasels
