#pragma once

// What stops libjpeg while it reads a JPEG: an error, after which it jumps back to the reader's jump
// point with the library's message, or data that ends before the last block, a warning libjpeg itself
// lets pass but a reader must not. The reader's frame may hold only plain C objects, since the jump
// skips their destructors.
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace ImageIO {

struct JPEGReadFailure {
    jpeg_error_mgr manager {};
    std::jmp_buf jump {};
    bool cutShort { false };
    char message[JMSG_LENGTH_MAX] {};

    // Makes `info` report here; the reader sets its jump point with setjmp(jump) right after.
    void watch(jpeg_decompress_struct& info);
};

} // namespace ImageIO
