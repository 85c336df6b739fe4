// Opening picture files for the stdio-reading decoders, with one large read buffer.
#include "image/picture_file.h"

#include <new>

FILE *open_picture_file(const char *path, PictureReadBuffer &buffer) {
    FILE *fp = std::fopen(path, "rb");
    if (!fp) return nullptr;
    // With a null buffer the C library would keep its own block-sized one and ignore the size.
    buffer.reset(new (std::nothrow) char[kPictureReadBufferBytes]);
    // A buffer that cannot be had leaves the default one: slower, never wrong.
    if (buffer) (void)std::setvbuf(fp, buffer.get(), _IOFBF, kPictureReadBufferBytes);
    return fp;
}
