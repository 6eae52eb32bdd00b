/*
 * Each function fills one slot of a TimeChunk by position, so the amount must stand where the
 * constructor expects it: seconds, minutes, hours, days, weeks, months, years.
 */
#include "dates/Int+TimeChunk.h"

namespace Kasels {

TimeChunk seconds(std::int64_t amount)
{
    return { amount, 0, 0, 0, 0, 0, 0 };
}
TimeChunk minutes(std::int64_t amount)
{
    return { 0, amount, 0, 0, 0, 0, 0 };
}
TimeChunk hours(std::int64_t amount)
{
    return { 0, 0, amount, 0, 0, 0, 0 };
}
TimeChunk days(std::int64_t amount)
{
    return { 0, 0, 0, amount, 0, 0, 0 };
}
TimeChunk weeks(std::int64_t amount)
{
    return { 0, 0, 0, 0, amount, 0, 0 };
}
TimeChunk months(std::int64_t amount)
{
    return { 0, 0, 0, 0, 0, amount, 0 };
}
TimeChunk years(std::int64_t amount)
{
    return { 0, 0, 0, 0, 0, 0, amount };
}

} // namespace Kasels
