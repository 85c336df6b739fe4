// Opening picture files for the stdio-reading decoders, with one large read buffer.
#include "image/picture_file.h"

FILE *open_picture_file(const char *path) {
    FILE *fp = std::fopen(path, "rb");
    // A buffer that cannot be had leaves the default one: slower, never wrong.
    if (fp) (void)std::setvbuf(fp, nullptr, _IOFBF, kPictureReadBufferBytes);
    return fp;
}
