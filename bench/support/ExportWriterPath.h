#pragma once

// The export writer's path alone, as the split's pipeline runs it: the source file read from the
// image file cache, decoded as the split screen decodes its photo (a copy the size of the screen at
// once, the full pixels band by band), sliced into a 1 by n grid without copying, every image
// written by the export image writer with the source's metadata edited for the split (its
// completion on the main queue), each file written into `folder` as "<position>.jpg" while it is
// encoded, as the split writes into its journal's folder.
#include "core/Records/Kasel.h"

#include <filesystem>
#include <memory>
#include <string>

namespace BenchSupport {

void writeSplitWithExportWriter(const std::filesystem::path& cacheFile, const std::shared_ptr<Kasels::Kasel>&,
    int tiles, const std::filesystem::path& folder);

} // namespace BenchSupport
