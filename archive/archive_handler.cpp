// The parts every archive reader shares: the base class's clean-up, the reader for a kind and
// the message that all readers show on failure.
#include "archive/archive_handler.h"

#include <cstdarg>
#include <cstdio>

#include "archive/c7z_handler.h"
#include "archive/rar_handler.h"
#include "archive/zip_handler.h"
#include "platform/inkview.h"

ArchiveHandler::~ArchiveHandler() {
    // The password is wiped before its memory is released.
    for (char &c : password_) c = '\0';
    password_.clear();
    output_folder_.clear();
}

std::unique_ptr<ArchiveHandler> make_archive_handler(ArchiveFormat format,
                                                     const std::string &output_folder) {
    switch (format) {
    case ArchiveFormat::zip:
        return std::make_unique<ZipHandler>(output_folder);
    case ArchiveFormat::rar:
        return std::make_unique<RarHandler>(output_folder);
    case ArchiveFormat::sevenzip:
        return std::make_unique<C7zHandler>(output_folder);
    }
    return nullptr;
}

void show_archive_message(const char *format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Message(ICON_ERROR, GetLangText("@Program_name"), text, 3000);
}
