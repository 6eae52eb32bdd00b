#include "platform/imageio/JPEGReadFailure.h"

#include <jerror.h>

namespace ImageIO {

namespace {

[[noreturn]] void failReading(j_common_ptr info)
{
    auto* failure = reinterpret_cast<JPEGReadFailure*>(info->err);
    info->err->format_message(info, failure->message);
    std::longjmp(failure->jump, 1);
}

// Warnings about stray bytes leave a usable picture; missing data does not.
void noteMissingData(j_common_ptr info, int level)
{
    auto code = info->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        reinterpret_cast<JPEGReadFailure*>(info->err)->cutShort = true;
}

} // namespace

void JPEGReadFailure::watch(jpeg_decompress_struct& info)
{
    info.err = jpeg_std_error(&manager);
    manager.error_exit = failReading;
    manager.emit_message = noteMissingData;
}

} // namespace ImageIO
