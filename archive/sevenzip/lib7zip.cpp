// The 7z client layer: COM objects that adapt the caller's streams and carry the password,
// format choice, opening, item properties and single-item extraction. The plug-in is told to
// run single-threaded before every Open, so all its calls into these objects come from the
// calling thread; the reference counts are atomic all the same.
#include "archive/sevenzip/lib7zip.h"

#include <algorithm>
#include <atomic>
#include <cwctype>

#include "platform/log.h"
#include "archive/sevenzip/com.h"
#include "archive/sevenzip/plugin.h"

namespace lmq7z {

namespace {

// Matched against the first bytes of the file when OpenArchive is asked to go by content; a file
// shorter than six bytes cannot match.
constexpr uint8_t kSevenZipSignature[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
constexpr size_t kProbeBytes = 512; // one tar header block
constexpr uint32_t kIsArcYes = 1;
// tar: the POSIX mode's file-type bits of a symbolic link.
constexpr uint32_t kPosixTypeMask = 0170000;
constexpr uint32_t kPosixSymLink = 0120000;
constexpr uint32_t kPosixRegular = 0100000;
constexpr uint32_t kAttribUnixExtension = 0x8000;

// Reference counting for objects whose lifetime the client owns: the count is kept for the
// plug-in's sake, the object is freed by its owner once the plug-in has let go.
class RefCounted {
protected:
    uint32_t add_ref() { return ++refs_; }
    // Reaching zero frees nothing. The objects live on the stack or in a unique_ptr, so a "delete
    // this" here would destroy them twice.
    uint32_t release() { return --refs_; }

private:
    // Starts at 1 for the owner's own reference, so a plug-in that balances its AddRef and Release
    // calls brings the count back to 1.
    std::atomic<uint32_t> refs_{1};
};

bool is_unknown_or(const GUID &iid, const GUID &other) {
    return same_guid(iid, kIID_IUnknown) || same_guid(iid, other);
}

// Hands a copy of the password to the plug-in in a BSTR the plug-in frees; E_ABORT without one.
HRESULT give_password(const Plugin &plugin, const std::wstring *password, bool &asked,
                      wchar_t **out) {
    // Set before the checks below, so that a request that ends in an error is still on record.
    // OpenArchive and Extract read this flag to tell a password problem from other failures.
    asked = true;
    if (!out) return kE_INVALIDARG;
    *out = nullptr;
    // A null pointer means that no password was given. An empty password is a non-null pointer to
    // an empty string and is handed over like any other.
    if (!password) return kE_ABORT;
    *out = plugin.SysAllocStringLen(password->data(), static_cast<uint32_t>(password->size()));
    return *out ? kS_OK : kE_OUTOFMEMORY;
}

// Goes with one call of a handler's Open and supplies the password for encrypted headers. It keeps
// only a reference and a pointer, so the plug-in record and the password must outlive that call.
class OpenCallback final : public IArchiveOpenCallback, public ICryptoGetTextPassword,
                           private RefCounted {
public:
    OpenCallback(const Plugin &plugin, const std::wstring *password)
        : plugin_(plugin), password_(password) {}
    // The two interfaces are separate base subobjects with different addresses, so the pointer
    // must be cast to the exact interface asked for before it is stored as void. IUnknown is
    // answered through the first base.
    HRESULT QueryInterface(const GUID &iid, void **out) override {
        if (is_unknown_or(iid, kIID_IArchiveOpenCallback)) {
            *out = static_cast<IArchiveOpenCallback *>(this);
        } else if (same_guid(iid, kIID_ICryptoGetTextPassword)) {
            *out = static_cast<ICryptoGetTextPassword *>(this);
        } else {
            *out = nullptr;
            return kE_NOINTERFACE;
        }
        // The reference handed out belongs to the plug-in, which gives it back with Release.
        add_ref();
        return kS_OK;
    }
    uint32_t AddRef() override { return add_ref(); }
    uint32_t Release() override { return release(); }
    // Progress is not shown anywhere; kS_OK tells the plug-in to go on.
    HRESULT SetTotal(const uint64_t *, const uint64_t *) override { return kS_OK; }
    HRESULT SetCompleted(const uint64_t *, const uint64_t *) override { return kS_OK; }
    HRESULT CryptoGetTextPassword(wchar_t **password) override {
        return give_password(plugin_, password_, asked_, password);
    }
    bool password_asked() const { return asked_; }

private:
    const Plugin &plugin_;
    const std::wstring *password_;
    bool asked_ = false;
};

// Passes decoded bytes on to a caller's stream. It does not own that stream, which must stay alive
// until the extraction returns.
class OutStreamAdapter final : public ISequentialOutStream, private RefCounted {
public:
    explicit OutStreamAdapter(C7ZipOutStream *out) : out_(out) {}
    HRESULT QueryInterface(const GUID &iid, void **out) override {
        if (!is_unknown_or(iid, kIID_ISequentialOutStream)) {
            *out = nullptr;
            return kE_NOINTERFACE;
        }
        *out = static_cast<ISequentialOutStream *>(this);
        add_ref();
        return kS_OK;
    }
    uint32_t AddRef() override { return add_ref(); }
    uint32_t Release() override { return release(); }
    HRESULT Write(const void *data, uint32_t size, uint32_t *processed) override {
        // A short write is a success with its true count: for 4096 bytes offered and 1000 taken,
        // processed becomes 1000 and the plug-in can offer the rest.
        unsigned int done = 0;
        int r = out_->Write(data, size, &done);
        if (processed) *processed = done;
        // A stream that takes nothing would make the plug-in retry for ever.
        if (r != 0 || (size > 0 && done == 0)) return kE_FAIL;
        return kS_OK;
    }

private:
    C7ZipOutStream *out_;
};

// One item the pass writes: where its bytes go and what the plug-in said of it.
struct ExtractTarget {
    uint32_t index = 0;
    // Points at an adapter held by Extract, which outlives the pass.
    OutStreamAdapter *out = nullptr;
    bool streamed = false;     // the plug-in took the stream (the item was decoded for output)
    // Stays false when the pass ends before the item is judged. Until it is true, the kOpOk in
    // op_result is just the initial value and proves nothing.
    bool result_known = false;
    int32_t op_result = kOpOk;
};

// targets[0] is the wanted item; further targets are written in the same pass. Every item the
// plug-in goes through, written or not, is counted in decoded.
class ExtractCallback final : public IArchiveExtractCallback, public ICryptoGetTextPassword,
                              private RefCounted {
public:
    // targets and decoded are references into the running Extract call and the archive object. The
    // callback writes results straight into them, so targets must not be resized during the pass.
    ExtractCallback(const Plugin &plugin, std::vector<ExtractTarget> &targets,
                    const std::wstring *password, uint64_t &decoded,
                    C7ZipItemJudged judged = nullptr, void *context = nullptr)
        : plugin_(plugin), targets_(targets), password_(password), decoded_(decoded),
          judged_(judged), context_(context) {}
    HRESULT QueryInterface(const GUID &iid, void **out) override {
        // IProgress is a base of IArchiveExtractCallback in a single chain, so one pointer serves
        // for both.
        if (is_unknown_or(iid, kIID_IArchiveExtractCallback) || same_guid(iid, kIID_IProgress)) {
            *out = static_cast<IArchiveExtractCallback *>(this);
        } else if (same_guid(iid, kIID_ICryptoGetTextPassword)) {
            *out = static_cast<ICryptoGetTextPassword *>(this);
        } else {
            *out = nullptr;
            return kE_NOINTERFACE;
        }
        add_ref();
        return kS_OK;
    }
    uint32_t AddRef() override { return add_ref(); }
    uint32_t Release() override { return release(); }
    HRESULT SetTotal(uint64_t) override { return kS_OK; }
    HRESULT SetCompleted(const uint64_t *) override { return kS_OK; }
    // Called as the plug-in arrives at an item; the target chosen here is the one that the next
    // SetOperationResult is credited to.
    HRESULT GetStream(uint32_t index, ISequentialOutStream **out, int32_t ask_mode) override {
        ++decoded_;
        // Forgets the previous item first. Otherwise the result of an item that is merely passed
        // over would overwrite that of the last target.
        current_ = nullptr;
        // The indexes in targets are strictly ascending, so at most one entry matches.
        for (ExtractTarget &t : targets_)
            if (t.index == index) current_ = &t;
        if (!out) return kE_INVALIDARG;
        *out = nullptr;
        // An item that is no target, or an ask mode other than extract, gets a null stream
        // together with kS_OK. The plug-in can then pass over the item without the whole pass
        // failing.
        if (current_ && ask_mode == kAskExtract) {
            current_->streamed = true;
            // This reference is the plug-in's, which releases the stream when it is done with the
            // item.
            current_->out->AddRef();
            *out = current_->out;
        }
        return kS_OK;
    }
    HRESULT PrepareOperation(int32_t) override { return kS_OK; }
    HRESULT SetOperationResult(int32_t op_result) override {
        // The result is stored before judged_ is called, and items that are no target are not
        // judged. A false from judged_ becomes kE_ABORT, which asks the plug-in to end the pass
        // early.
        if (current_) {
            current_->result_known = true;
            current_->op_result = op_result;
            if (judged_ && !judged_(context_, current_->index, current_->streamed, op_result))
                return kE_ABORT;
        }
        return kS_OK;
    }
    HRESULT CryptoGetTextPassword(wchar_t **password) override {
        return give_password(plugin_, password_, asked_, password);
    }

    bool password_asked() const { return asked_; }

private:
    const Plugin &plugin_;
    std::vector<ExtractTarget> &targets_;
    // Null when no password was set, which give_password turns into kE_ABORT.
    const std::wstring *password_;
    uint64_t &decoded_;
    C7ZipItemJudged judged_;
    void *context_;
    // The target of the item in progress, or null while the plug-in goes through an item that
    // nobody asked for.
    ExtractTarget *current_ = nullptr;
    bool asked_ = false;
};

// Tells a new handler to do all its work, callbacks included, on the calling thread.
LMQ7Z_FOREIGN_CALLS void force_single_thread(IInArchive *archive) {
    void *p = nullptr;
    // A handler without ISetProperties takes no settings this way and is left as it is.
    if (archive->QueryInterface(kIID_ISetProperties, &p) != kS_OK || !p) return;
    auto *props = static_cast<ISetProperties *>(p);
    const wchar_t *names[2] = {L"mt", L"mtf"};
    // names and values are matched by position: mt gets the number 1, mtf gets false. The variants
    // hold no strings, so nothing has to be freed afterwards.
    PROPVARIANT values[2] = {};
    values[0].vt = kVT_UI4;
    values[0].ulVal = 1;
    values[1].vt = kVT_BOOL;
    values[1].boolVal = 0;
    if (props->SetProperties(names, values, 2) != kS_OK)
        log_printf("7z: the handler refused the single-thread properties");
    // Gives back the reference that QueryInterface added; the handler itself stays with the
    // caller.
    props->Release();
}

// Folds A to Z and leaves other characters alone, so that comparing method names and extensions
// does not depend on the locale.
std::wstring ascii_lower(std::wstring s) {
    for (wchar_t &c : s)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return s;
}

} // namespace

// Lets a handler read the caller's stream. It stands outside the unnamed namespace because
// C7ZipArchive keeps one: the open handler goes on reading through it during later extractions.
class InStreamAdapter final : public IInStream, private RefCounted {
public:
    explicit InStreamAdapter(C7ZipInStream *in) : in_(in) {}
    HRESULT QueryInterface(const GUID &iid, void **out) override {
        if (is_unknown_or(iid, kIID_IInStream) || same_guid(iid, kIID_ISequentialInStream)) {
            *out = static_cast<IInStream *>(this);
            add_ref();
            return kS_OK;
        }
        *out = nullptr;
        return kE_NOINTERFACE;
    }
    uint32_t AddRef() override { return add_ref(); }
    uint32_t Release() override { return release(); }
    HRESULT Read(void *data, uint32_t size, uint32_t *processed) override {
        unsigned int done = 0;
        int r = in_->Read(data, size, &done);
        if (done > size) done = size; // never report more than the buffer holds
        if (processed) *processed = done;
        // The end of the file is no error: a read that succeeds with zero bytes gives kS_OK and a
        // processed count of 0.
        return r == 0 ? kS_OK : kE_FAIL;
    }
    HRESULT Seek(int64_t offset, uint32_t origin, uint64_t *new_position) override {
        // The valid origins are 0 for the start, 1 for the current position and 2 for the end.
        if (origin > 2) return kSTG_E_INVALIDFUNCTION;
        // The plug-in's own variable (or none), so the stream logs what it held before.
        return in_->Seek(offset, origin, new_position) == 0 ? kS_OK : kE_FAIL;
    }
    C7ZipInStream *stream() const { return in_; }

private:
    C7ZipInStream *in_;
};

} // namespace lmq7z

using namespace lmq7z;

// ---------------------------------------------------------------------------------- archive

namespace {

// The value of a size in the plug-in's notation: a bare number n is 2^n; with a suffix b, k,
// m or g it is n bytes, KiB, MiB or GiB. UINT64_MAX when it does not fit.
uint64_t size_value(const std::wstring &text) {
    size_t i = 0;
    uint64_t n = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        // The limit leaves room for one more digit, even a 9. It is 1844674407370955160, and ten
        // times that plus 9 still fits in 64 bits.
        if (n > (UINT64_MAX - 9) / 10) return UINT64_MAX;
        n = n * 10 + static_cast<uint64_t>(text[i] - L'0');
        ++i;
    }
    // Text without a leading digit yields 0, which adds nothing to the caller's maximum.
    if (i == 0) return 0;
    unsigned shift = 0;
    // "24" gives 2^24, or 16777216 bytes. Exponents from 64 up are caught first, because shifting
    // a 64-bit value that far is undefined.
    if (i == text.size()) return n >= 64 ? UINT64_MAX : uint64_t{1} << n;
    switch (text[i]) {
    case L'b': shift = 0; break;
    case L'k': shift = 10; break;
    case L'm': shift = 20; break;
    case L'g': shift = 30; break;
    default: return 0;
    }
    // Compares before shifting, so no high bits are lost. With suffix g the largest number that
    // passes is 17179869183; one more returns UINT64_MAX.
    if (n > (UINT64_MAX >> shift)) return UINT64_MAX;
    return n << shift;
}

} // namespace

// Returns the largest memory figure among the space-separated methods, not their sum. "BCJ
// LZMA:25" gives 2^25, or 33554432, since BCJ counts as 0; a list with no known method gives 0.
uint64_t method_decoder_memory(const std::wstring &methods) {
    uint64_t most = 0;
    size_t start = 0;
    while (start < methods.size()) {
        size_t end = methods.find(L' ', start);
        if (end == std::wstring::npos) end = methods.size();
        const std::wstring method = methods.substr(start, end - start);
        start = end + 1;
        // Split at ':' into the name and its parameters.
        std::vector<std::wstring> parts;
        size_t from = 0;
        for (;;) {
            const size_t colon = method.find(L':', from);
            // With no further colon the length is computed from npos and is far too large; substr
            // cuts it to the rest of the text. parts therefore has at least one element, even for
            // the empty method between two spaces.
            parts.push_back(method.substr(from, colon - from));
            if (colon == std::wstring::npos) break;
            from = colon + 1;
        }
        const std::wstring name = ascii_lower(parts[0]);
        uint64_t memory = 0;
        // For LZMA and LZMA2 the size is the first parameter, so further ones are ignored.
        if ((name == L"lzma" || name == L"lzma2") && parts.size() > 1) {
            memory = size_value(parts[1]);
        } else if (name == L"ppmd") {
            // PPMd's size is found by its prefix, wherever it stands: "PPMD:o6:mem24" passes "24"
            // to size_value and gives 16 MiB.
            for (size_t p = 1; p < parts.size(); ++p)
                if (parts[p].rfind(L"mem", 0) == 0) memory = size_value(parts[p].substr(3));
        }
        most = std::max(most, memory);
    }
    return most;
}

// Takes over the one reference to the handler that OpenArchive holds, along with the stream
// adapter. last_error points into the library object, which must therefore outlive the archive.
LMQ7Z_FOREIGN_CALLS C7ZipArchive::C7ZipArchive(const Plugin *plugin, IInArchive *archive,
                           std::unique_ptr<InStreamAdapter> stream, int *last_error)
    : plugin_(plugin), archive_(archive), stream_(std::move(stream)), last_error_(last_error) {
    uint32_t count = 0;
    if (archive_->GetNumberOfItems(&count) == kS_OK) count_ = count;
}

C7ZipArchive::~C7ZipArchive() { Close(); }

// Can be called again, as the destructor does after an explicit Close, because archive_ is null
// from then on. stream_ is kept until destruction, so the handler still has its stream while it
// closes.
LMQ7Z_FOREIGN_CALLS void C7ZipArchive::Close() {
    if (archive_) {
        archive_->Close();
        archive_->Release();
        archive_ = nullptr;
    }
    // Frees the items that GetItemInfo handed out; pointers to them are invalid from here on.
    items_.clear();
    count_ = 0;
    for (wchar_t &c : password_) c = 0;
    password_.clear();
    password_set_ = false;
}

bool C7ZipArchive::GetItemCount(unsigned int *count) const {
    if (!archive_ || !count) return false;
    *count = count_;
    return true;
}

// Only ever narrows the item, setting symlink_ or clearing regular_, so it may run for both mode
// properties. 0120777 marks a symbolic link, 0100644 and a bare 0644 change nothing. is_dir_ must
// be known before the call.
void C7ZipArchive::note_posix_type(C7ZipArchiveItem &item, uint32_t mode) {
    const uint32_t type = mode & kPosixTypeMask;
    if (type == kPosixSymLink) item.symlink_ = true;
    // No type bits at all is what a plain tar mode gives for a file.
    if (type != 0 && type != kPosixRegular && !item.is_dir_) item.regular_ = false;
}

// Fills the item one property at a time; a property that fails or has an unexpected type leaves
// the item's default. The order matters, since later steps use is_dir_ and size_.
LMQ7Z_FOREIGN_CALLS void C7ZipArchive::read_item(unsigned int index, C7ZipArchiveItem &item) {
    item.index_ = index;
    PROPVARIANT v{};
    if (archive_->GetProperty(index, kpidPath, &v) == kS_OK) {
        std::optional<std::wstring> path = bstr_text(*plugin_, v);
        item.path_ = path ? *path : std::wstring();
    }
    // Frees a string value before the variant is used again. The reset that follows keeps a
    // failing GetProperty from being read with the previous type.
    plugin_->VariantClear(&v);
    v = PROPVARIANT{};
    if (archive_->GetProperty(index, kpidIsDir, &v) == kS_OK && v.vt == kVT_BOOL)
        item.is_dir_ = v.boolVal != 0;
    plugin_->VariantClear(&v);
    v = PROPVARIANT{};
    if (archive_->GetProperty(index, kpidEncrypted, &v) == kS_OK && v.vt == kVT_BOOL)
        item.encrypted_ = v.boolVal != 0;
    plugin_->VariantClear(&v);
    v = PROPVARIANT{};
    // Both integer widths are accepted for the size; another type leaves it as it was.
    if (archive_->GetProperty(index, kpidSize, &v) == kS_OK) {
        if (v.vt == kVT_UI8) item.size_ = v.uhVal;
        else if (v.vt == kVT_UI4) item.size_ = v.ulVal;
    }
    plugin_->VariantClear(&v);
    // The next test needs is_dir_ and size_ from above: a directory or an empty item without a
    // packed size must not be taken for the continuation of a block.
    v = PROPVARIANT{};
    // 7z gives the packed size only for the first item of a block; tar for every item.
    if (archive_->GetProperty(index, kpidPackSize, &v) == kS_OK && v.vt == kVT_EMPTY &&
        !item.is_dir_ && item.size_ > 0)
        item.continues_block_ = true;
    plugin_->VariantClear(&v);
    v = PROPVARIANT{};
    if (archive_->GetProperty(index, kpidSymLink, &v) == kS_OK && v.vt == kVT_BSTR && v.bstrVal &&
        plugin_->SysStringLen(v.bstrVal) > 0)
        item.symlink_ = true;
    plugin_->VariantClear(&v);
    v = PROPVARIANT{};
    if (archive_->GetProperty(index, kpidPosixAttrib, &v) == kS_OK && v.vt == kVT_UI4)
        note_posix_type(item, v.ulVal);
    plugin_->VariantClear(&v);
    // For attributes 0x81A48020 the low half has bit 15 set and the high half 0x81A4 is mode
    // 0100644, a regular file.
    v = PROPVARIANT{};
    // 7z keeps the POSIX mode in the high half of the attributes, flagged by bit 15.
    if (archive_->GetProperty(index, kpidAttrib, &v) == kS_OK && v.vt == kVT_UI4 &&
        (v.ulVal & kAttribUnixExtension))
        note_posix_type(item, v.ulVal >> 16);
    plugin_->VariantClear(&v);
    v = PROPVARIANT{};
    // A hard link refers to another item, so it is not listed as a regular file of its own.
    if (archive_->GetProperty(index, kpidHardLink, &v) == kS_OK && v.vt == kVT_BSTR &&
        v.bstrVal && plugin_->SysStringLen(v.bstrVal) > 0)
        item.regular_ = false;
    plugin_->VariantClear(&v);
    v = PROPVARIANT{};
    if (archive_->GetProperty(index, kpidMethod, &v) == kS_OK) {
        std::optional<std::wstring> methods = bstr_text(*plugin_, v);
        if (methods) item.decoder_memory_ = method_decoder_memory(*methods);
    }
    plugin_->VariantClear(&v);
    // Done last because symlink_ can come from the link target or from either of the two modes.
    if (item.symlink_) item.regular_ = false;
}

// Reads an item's properties on first request and keeps them. The archive owns the item, and the
// pointer stays valid until Close, as the table is sized once and holds the items by unique_ptr.
bool C7ZipArchive::GetItemInfo(unsigned int index, C7ZipArchiveItem **item) {
    if (!archive_ || !item || index >= count_) return false;
    if (items_.empty()) items_.resize(count_);
    if (!items_[index]) {
        auto fresh = std::make_unique<C7ZipArchiveItem>();
        read_item(index, *fresh);
        items_[index] = std::move(fresh);
    }
    *item = items_[index].get();
    return true;
}

// The separate flag makes an empty password count as set. OpenArchive does not store its own
// password here, so extraction knows only what this call supplies.
void C7ZipArchive::SetArchivePassword(const std::wstring &password) {
    password_ = password;
    password_set_ = true;
}

bool C7ZipArchive::Extract(const C7ZipArchiveItem *item, C7ZipOutStream *out) {
    std::vector<C7ZipExtraOutput> none;
    return Extract(item, out, none);
}

bool C7ZipArchive::Extract(const C7ZipArchiveItem *item, C7ZipOutStream *out,
                           std::vector<C7ZipExtraOutput> &extras) {
    return Extract(item, out, extras, nullptr, nullptr);
}

// Runs one pass over the wanted item and the usable extras. The return value and the last error
// speak of the wanted item alone; the outcome of an extra is in its ok field.
LMQ7Z_FOREIGN_CALLS bool C7ZipArchive::Extract(const C7ZipArchiveItem *item, C7ZipOutStream *out,
                                               std::vector<C7ZipExtraOutput> &extras,
                                               C7ZipItemJudged judged, void *context) {
    *last_error_ = lib7zip::LIB7ZIP_UNKNOWN_ERROR;
    // Cleared before the first return, so no early failure leaves an ok from a previous call.
    for (C7ZipExtraOutput &e : extras) e.ok = false;
    if (!archive_ || !item || !out || item->GetArchiveIndex() >= count_) return false;
    const uint32_t index = item->GetArchiveIndex();
    // The plug-in wants the indexes sorted: extras that are not above the wanted item, or not
    // ascending, or not in the archive are left out.
    std::vector<uint32_t> indices = {index};
    std::vector<C7ZipExtraOutput *> taken;
    // With item 4 and extras 3, 6, 5 and 9, the pass covers 4, 6 and 9: 3 is not above 4, and 5 is
    // not above 6.
    for (C7ZipExtraOutput &e : extras) {
        if (!e.out || e.index >= count_ || e.index <= indices.back()) continue;
        indices.push_back(e.index);
        taken.push_back(&e);
    }
    // indices, adapters and targets share one numbering with the wanted item at 0, while taken
    // starts at the first extra. These objects must live until the plug-in's Extract returns.
    std::vector<std::unique_ptr<OutStreamAdapter>> adapters;
    adapters.push_back(std::make_unique<OutStreamAdapter>(out));
    for (C7ZipExtraOutput *e : taken) adapters.push_back(std::make_unique<OutStreamAdapter>(e->out));
    std::vector<ExtractTarget> targets(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) {
        targets[i].index = indices[i];
        targets[i].out = adapters[i].get();
    }
    ExtractCallback callback(*plugin_, targets, password_set_ ? &password_ : nullptr,
                             items_decoded_, judged, context);
    ++extract_calls_;
    // The 0 turns test mode off, so that the plug-in asks for output streams.
    HRESULT hr = archive_->Extract(indices.data(), static_cast<uint32_t>(indices.size()), 0,
                                   &callback);
    const ExtractTarget &wanted = targets[0];
    // Either sign is enough: the item's own flag or a request for the password during the pass.
    bool password_involved = item->IsEncrypted() || callback.password_asked();
    // kS_OK by itself only says that the pass ran through. Damaged data is reported per item
    // through SetOperationResult, and an item that was never reached has no result.
    if (hr == kS_OK && wanted.result_known && wanted.op_result == kOpOk) {
        *last_error_ = lib7zip::LIB7ZIP_NO_ERROR;
        // Data reaches a stream before its check: only items judged intact count.
        for (size_t i = 0; i < taken.size(); ++i) {
            // Shifted by one because targets[0] is the wanted item.
            const ExtractTarget &t = targets[i + 1];
            taken[i]->ok = t.streamed && t.result_known && t.op_result == kOpOk;
        }
        return true;
    }
    // Asking for a password while none is set sets this apart from an abort that judged_ caused.
    if (hr == kE_ABORT && callback.password_asked() && !password_set_) {
        *last_error_ = lib7zip::LIB7ZIP_NEED_PASSWORD;
    } else if (hr == kS_OK && wanted.result_known && password_involved) {
        // A wrong key makes the decoder see bad data, a CRC mismatch, or (zip-like
        // handlers) report the password itself.
        int32_t r = wanted.op_result;
        // This also covers a password that was set but is wrong. Other results keep the unknown
        // error set at the start.
        if (r == kOpDataError || r == kOpCrcError || r == kOpWrongPassword ||
            r == kOpUnsupportedMethod)
            *last_error_ = lib7zip::LIB7ZIP_NEED_PASSWORD;
    }
    return false;
}

// ---------------------------------------------------------------------------------- library

C7ZipLibrary::C7ZipLibrary() = default;
C7ZipLibrary::~C7ZipLibrary() { Deinit(); }

// plugin_ is filled only after loading has succeeded, so a non-null pointer means a loaded
// plug-in, and a failed Init can be tried again.
bool C7ZipLibrary::Init() {
    if (plugin_) return true;
    auto plugin = std::make_unique<Plugin>();
    if (!load_plugin(*plugin)) {
        last_error_ = lib7zip::LIB7ZIP_NOT_INITIALIZE;
        return false;
    }
    plugin_ = std::move(plugin);
    last_error_ = lib7zip::LIB7ZIP_NO_ERROR;
    return true;
}

// Open archives hold a plain pointer to this record and call into the plug-in when they close, so
// they must be closed first.
void C7ZipLibrary::Deinit() {
    if (!plugin_) return;
    unload_plugin(*plugin_);
    plugin_.reset();
}

const std::string &C7ZipLibrary::PluginFile() const {
    // Gives the function something lasting to return a reference to while no plug-in is loaded.
    static const std::string none;
    return plugin_ ? plugin_->file : none;
}

// Picks the candidate formats, then tries their handlers in turn until one opens the stream. On
// success the caller owns the new archive; the stream remains the caller's and must outlive it.
LMQ7Z_FOREIGN_CALLS bool C7ZipLibrary::OpenArchive(C7ZipInStream *stream, C7ZipArchive **archive,
                                                   bool by_signature,
                                                   const std::wstring *password) {
    if (archive) *archive = nullptr;
    if (!plugin_) {
        last_error_ = lib7zip::LIB7ZIP_NOT_INITIALIZE;
        return false;
    }
    if (!stream || !archive) {
        last_error_ = lib7zip::LIB7ZIP_UNKNOWN_ERROR;
        return false;
    }
    const Plugin &plugin = *plugin_;
    std::vector<uint32_t> candidates;
    std::optional<uint32_t> seven_zip = find_format_by_name(plugin, L"7z");
    std::optional<uint32_t> tar = find_format_by_name(plugin, L"tar");
    if (by_signature) {
        // The first block decides: the 7z signature, else the tar handler's own test; when
        // neither is sure, both handlers are tried.
        uint8_t head[kProbeBytes] = {};
        size_t got = 0;
        uint64_t pos = 0;
        if (stream->Seek(0, 0, &pos) == 0) {
            // Read may deliver less than asked, say 200, 200 and then 112 bytes, so the loop goes
            // on until the block is full. An error or zero bytes ends it with what has arrived.
            while (got < sizeof head) {
                unsigned int n = 0;
                if (stream->Read(head + got, static_cast<unsigned int>(sizeof head - got), &n) != 0 ||
                    n == 0)
                    break;
                // Keeps got within the buffer even if the stream claims to have read more than was
                // asked.
                got += n > sizeof head - got ? sizeof head - got : n;
            }
        }
        bool is_7z = got >= sizeof kSevenZipSignature &&
                     std::memcmp(head, kSevenZipSignature, sizeof kSevenZipSignature) == 0;
        bool is_tar = false;
        // Without a GetIsArc function, or without a test for tar, is_tar stays false and the
        // choice falls through to trying both handlers.
        if (!is_7z && tar && plugin.GetIsArc) {
            uint32_t (*is_arc)(const uint8_t *, size_t) = nullptr;
            if (plugin.GetIsArc(*tar, &is_arc) == kS_OK && is_arc)
                is_tar = is_arc(head, got) == kIsArcYes;
        }
        if (is_7z) {
            if (seven_zip) candidates.push_back(*seven_zip);
        } else if (is_tar) {
            candidates.push_back(*tar);
        } else {
            if (seven_zip) candidates.push_back(*seven_zip);
            if (tar) candidates.push_back(*tar);
        }
    } else {
        // The comic-book extensions are mapped to the formats behind them before the plug-in's
        // format list is searched. This path yields at most one candidate.
        std::wstring ext = ascii_lower(stream->GetExt());
        if (ext == L"cb7") ext = L"7z";
        else if (ext == L"cbt") ext = L"tar";
        std::optional<uint32_t> format = find_format_by_extension(plugin, ext);
        if (format) candidates.push_back(*format);
    }

    // Stands if there is no candidate, or if each handler tried answers that the data is not its
    // format.
    last_error_ = lib7zip::LIB7ZIP_NOT_SUPPORTED_ARCHIVE;
    for (uint32_t format : candidates) {
        std::optional<GUID> class_id = format_class_id(plugin, format);
        if (!class_id) continue;
        void *object = nullptr;
        if (plugin.CreateObject(&*class_id, &kIID_IInArchive, &object) != kS_OK || !object) {
            last_error_ = lib7zip::LIB7ZIP_UNKNOWN_ERROR;
            continue;
        }
        auto *handler = static_cast<IInArchive *>(object);
        force_single_thread(handler);
        // Made anew for each candidate and passed to the archive on success; otherwise it goes at
        // the end of the round, after the handler has been released.
        auto in = std::make_unique<InStreamAdapter>(stream);
        OpenCallback callback(plugin, password);
        uint64_t pos = 0;
        // A limit of 0 makes the handler accept an archive only at the very start of the stream
        // instead of searching further in.
        const uint64_t max_check_start = 0;
        // Both the probe and an earlier candidate move the stream, so it is rewound before each
        // Open.
        HRESULT hr = stream->Seek(0, 0, &pos) == 0
                         ? handler->Open(in.get(), &max_check_start, &callback)
                         : kE_FAIL;
        if (hr == kS_OK) {
            *archive = new C7ZipArchive(plugin_.get(), handler, std::move(in), &last_error_);
            last_error_ = lib7zip::LIB7ZIP_NO_ERROR;
            return true;
        }
        if (hr == kS_FALSE) handler->Close();
        handler->Release();
        // A handler that asks for a password has recognised its format, so the remaining
        // candidates are not tried.
        if (callback.password_asked()) {
            // Encrypted headers, and no password or one that does not decrypt them.
            last_error_ = lib7zip::LIB7ZIP_NEED_PASSWORD;
            return false;
        }
        // kS_FALSE just means another format and leaves the error alone. If 7z fails with kE_FAIL
        // and tar then answers kS_FALSE, the unknown error from 7z is what the caller sees.
        if (hr != kS_FALSE) last_error_ = lib7zip::LIB7ZIP_UNKNOWN_ERROR;
    }
    return false;
}
