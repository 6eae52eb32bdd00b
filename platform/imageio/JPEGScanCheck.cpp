/*
 * Runs libjpeg over a whole stream and drops the pixels, to learn whether the decoder meets an
 * error or runs out of data, and turns that outcome into a reason.
 */
#include "platform/imageio/JPEGScanCheck.h"

#include "platform/imageio/JPEGReadFailure.h"

#include <vector>

namespace ImageIO::JPEGScanCheck {

namespace {

// Only plain C objects and one buffer made before the jump point live in this frame, so libjpeg's
// error exit may jump out of it.
bool readAllBlocks(const std::uint8_t* bytes, std::size_t size, JPEGReadFailure& failure, std::vector<JSAMPLE>& row)
{
    jpeg_decompress_struct info {};
    failure.watch(info);
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 8;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_calc_output_dimensions(&info);
    // The buffer belongs to the caller, so a jump out of this frame does not lose its memory.
    row.resize(static_cast<std::size_t>(info.output_width) * static_cast<std::size_t>(info.output_components));
    jpeg_start_decompress(&info);
    JSAMPROW rows[1] = { row.data() };
    while (info.output_scanline < info.output_height && !failure.cutShort)
        jpeg_read_scanlines(&info, rows, 1);
    // Finishing before the last row was read is an error in libjpeg, so it is skipped after an
    // early stop. It reads on to the end marker and can itself set `cutShort`, hence the second
    // test below.
    if (!failure.cutShort)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return !failure.cutShort;
}

} // namespace

bool holdsEveryBlock(const std::uint8_t* bytes, std::size_t size, std::string* reason)
{
    JPEGReadFailure failure;
    std::vector<JSAMPLE> row;
    if (readAllBlocks(bytes, size, failure, row))
        return true;
    if (reason)
        *reason = failure.cutShort ? "the JPEG file is cut short"
                                   : std::string("the JPEG file is damaged: ") + failure.message;
    return false;
}

} // namespace ImageIO::JPEGScanCheck
