// A small client layer over the 7-Zip codec plug-in: a library object that loads the plug-in
// and opens archives from a caller's input stream, the open archive with its items, and the
// stream base classes the caller implements. Wide strings of this layer hold UTF-16 code units,
// one per wchar_t, exactly as the plug-in does (see archive/wide_names.h for conversions).
// Every call the plug-in makes into the caller's streams happens on the calling thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lib7zip {
enum ErrorCode {
    LIB7ZIP_NO_ERROR = 0,
    LIB7ZIP_UNKNOWN_ERROR = 1,
    LIB7ZIP_NOT_INITIALIZE = 2,
    LIB7ZIP_NEED_PASSWORD = 3,
    LIB7ZIP_NOT_SUPPORTED_ARCHIVE = 4,
};
} // namespace lib7zip

namespace lmq7z {
struct Plugin;
class IInArchive;
class InStreamAdapter;
} // namespace lmq7z

// Results of the stream operations: 0 success, 1 failure.
class C7ZipInStream {
public:
    virtual std::wstring GetExt() const = 0;
    virtual int Read(void *data, unsigned int size, unsigned int *processed) = 0;
    // origin: 0 start, 1 current position, 2 end.
    virtual int Seek(int64_t offset, unsigned int origin, uint64_t *new_position) = 0;
    virtual int GetSize(uint64_t *size) = 0;
    virtual ~C7ZipInStream() = default;
};

class C7ZipOutStream {
public:
    virtual int Write(const void *data, unsigned int size, unsigned int *processed) = 0;
    virtual int Seek(int64_t offset, unsigned int origin, uint64_t *new_position) = 0;
    virtual int SetSize(uint64_t size) = 0;
    virtual ~C7ZipOutStream() = default;
};

class C7ZipArchiveItem {
public:
    unsigned int GetArchiveIndex() const { return index_; }
    const std::wstring &GetFullPath() const { return path_; }
    uint64_t GetSize() const { return size_; }
    bool IsDir() const { return is_dir_; }
    bool IsEncrypted() const { return encrypted_; }
    // A link stored in a tar archive: extracting it would give the target's name as content.
    bool IsSymLink() const { return symlink_; }
    // True when the item continues a solid block begun by an earlier item: extracting it
    // decodes the block from its start, and the item before it in the block is decoded anyway.
    bool ContinuesBlock() const { return continues_block_; }
    // The most memory a decoder of the item's methods sets aside before it decodes (an LZMA
    // dictionary, a PPMd model), as the archive declares it; 0 when none is declared.
    uint64_t DecoderMemory() const { return decoder_memory_; }
    // False for entries that are not plain files: links, devices, pipes (tar, 7z with POSIX
    // attributes).
    bool IsRegularFile() const { return regular_; }

private:
    friend class C7ZipArchive;
    unsigned int index_ = 0;
    std::wstring path_;
    uint64_t size_ = 0;
    bool is_dir_ = false;
    bool encrypted_ = false;
    bool symlink_ = false;
    bool continues_block_ = false;
    uint64_t decoder_memory_ = 0;
    bool regular_ = true;
};

// The decoder memory a method list of the plug-in names ("LZMA2:24 BCJ", "LZMA:1536m",
// "PPMD:o6:mem24"): the largest LZMA dictionary or PPMd model, 0 when none is named.
// A value too large to hold gives UINT64_MAX.
uint64_t method_decoder_memory(const std::wstring &methods);

// A further item to write in the same pass as the wanted one, into a stream of the caller's.
// ok tells, after Extract, whether the item arrived whole and intact (operation result 0).
struct C7ZipExtraOutput {
    unsigned int index = 0;
    C7ZipOutStream *out = nullptr;
    bool ok = false;
};

// Told of every item of a pass as the plug-in judges it, in the order decoded: its archive index,
// whether its bytes went to its stream, and the plug-in's operation result (0 intact). Returning
// false stops the pass.
using C7ZipItemJudged = bool (*)(void *context, unsigned int index, bool streamed, int op_result);

class C7ZipArchive {
public:
    ~C7ZipArchive();
    C7ZipArchive(const C7ZipArchive &) = delete;
    C7ZipArchive &operator=(const C7ZipArchive &) = delete;

    bool GetItemCount(unsigned int *count) const;
    // The item stays owned by the archive and valid until Close.
    bool GetItemInfo(unsigned int index, C7ZipArchiveItem **item);
    // Writes the item to the stream; false with the library's last error set (3 when the
    // password is missing or wrong) when the item was not extracted whole and intact. Bytes
    // may have reached the stream before a failure was known.
    bool Extract(const C7ZipArchiveItem *item, C7ZipOutStream *out);
    // The same, writing in the same pass also the items of extras (indexes above the item's,
    // ascending), each judged on its own. The result is the wanted item's, exactly as above;
    // the extras never change it.
    bool Extract(const C7ZipArchiveItem *item, C7ZipOutStream *out,
                 std::vector<C7ZipExtraOutput> &extras);
    // The same, telling judged of each item of the pass as soon as its result is known.
    bool Extract(const C7ZipArchiveItem *item, C7ZipOutStream *out,
                 std::vector<C7ZipExtraOutput> &extras, C7ZipItemJudged judged, void *context);
    // Work done by the plug-in so far: Extract calls, and items it went through (decoded to be
    // written or decoded only to reach a later one in a solid block).
    uint64_t ExtractCalls() const { return extract_calls_; }
    uint64_t ItemsDecoded() const { return items_decoded_; }
    void Close();

    void SetArchivePassword(const std::wstring &password);
    bool IsPasswordSet() const { return password_set_; }
    const std::wstring &GetArchivePassword() const { return password_; }

private:
    friend class C7ZipLibrary;
    C7ZipArchive(const lmq7z::Plugin *plugin, lmq7z::IInArchive *archive,
                 std::unique_ptr<lmq7z::InStreamAdapter> stream, int *last_error);
    void read_item(unsigned int index, C7ZipArchiveItem &item);
    static void note_posix_type(C7ZipArchiveItem &item, uint32_t mode);

    const lmq7z::Plugin *plugin_;
    lmq7z::IInArchive *archive_;
    std::unique_ptr<lmq7z::InStreamAdapter> stream_;
    int *last_error_;
    unsigned int count_ = 0;
    std::vector<std::unique_ptr<C7ZipArchiveItem>> items_;
    std::wstring password_;
    bool password_set_ = false;
    uint64_t extract_calls_ = 0;
    uint64_t items_decoded_ = 0;
};

class C7ZipLibrary {
public:
    C7ZipLibrary();
    ~C7ZipLibrary();
    C7ZipLibrary(const C7ZipLibrary &) = delete;
    C7ZipLibrary &operator=(const C7ZipLibrary &) = delete;

    // Loads the plug-in; false when none of the search list can be used.
    bool Init();
    // Unloads it. Every archive must have been closed and deleted before.
    void Deinit();
    bool IsInitialized() const { return plugin_ != nullptr; }
    const std::string &PluginFile() const;

    // Opens the archive in the stream. by_signature: the format is chosen by the first bytes;
    // otherwise by the stream's extension (cb7 counts as 7z, cbt as tar). The stream must
    // outlive the archive. On failure false and GetLastError tells why.
    // password (null: none) answers for encrypted headers; a missing or wrong one fails with
    // LIB7ZIP_NEED_PASSWORD.
    bool OpenArchive(C7ZipInStream *stream, C7ZipArchive **archive, bool by_signature = true,
                     const std::wstring *password = nullptr);
    int GetLastError() const { return last_error_; }

private:
    std::unique_ptr<lmq7z::Plugin> plugin_;
    int last_error_ = lib7zip::LIB7ZIP_NO_ERROR;
};
