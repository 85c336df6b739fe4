// The abstract archive reader. A book kept in an archive is listed once (Open) and its pages
// are extracted one at a time to a file in the reader's output folder (UnpackFile), which the
// page loader decodes and deletes.
#pragma once

#include <memory>
#include <string>
#include <vector>

class ArchiveHandler {
public:
    explicit ArchiveHandler(std::string output_folder) : output_folder_(std::move(output_folder)) {}
    virtual ~ArchiveHandler();
    ArchiveHandler(const ArchiveHandler &) = delete;
    ArchiveHandler &operator=(const ArchiveHandler &) = delete;

    // 0: names holds the picture entries in the archive's order. 1: failure, already shown.
    virtual int Open(const std::string &archive_path, std::vector<std::string> &names) = 0;
    // path must come in empty. 0: extracted to path (or failed otherwise: path empty or naming
    // no file). 1: a password is needed or the one set is wrong; path empty.
    virtual int UnpackFile(const std::string &entry_name, std::string &path) = 0;

    void set_password(const std::string &password) { password_ = password; }
    const std::string &password() const { return password_; }
    const std::string &output_folder() const { return output_folder_; }

protected:
    std::string output_folder_;
    std::string password_;
};

// The reader for an archive kind; the kinds are those of the book model.
enum class ArchiveFormat { zip, rar, sevenzip };
std::unique_ptr<ArchiveHandler> make_archive_handler(ArchiveFormat format,
                                                     const std::string &output_folder);

// Message with the conventions of every archive reader: icon 4, title "@Program_name",
// 3000 ms; text cut to 1023 characters.
void show_archive_message(const char *format, ...) __attribute__((format(printf, 1, 2)));
