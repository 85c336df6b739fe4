// The binary interface of the 7-Zip codec plug-in (7z.so, 7-Zip 26.x on Linux): GUIDs,
// PROPVARIANT, result codes and the COM-style interfaces that the client calls or implements.
// IUnknown has no destructor slot in this layout; every interface is a class of pure virtual
// methods in the plug-in's slot order. Everything here is private to the 7z client layer.
#pragma once

#include <cstdint>
#include <cstring>

// Functions that call methods of the plug-in's objects: their dynamic types are the plug-in's
// own and unknown to the sanitizer's type check, which would flag every such call.
#if defined(__clang__) || defined(__GNUC__)
#define LMQ7Z_FOREIGN_CALLS __attribute__((no_sanitize("vptr")))
#else
#define LMQ7Z_FOREIGN_CALLS
#endif

namespace lmq7z {

using HRESULT = int32_t;
using PROPID = uint32_t;

inline constexpr HRESULT kS_OK = 0;
inline constexpr HRESULT kS_FALSE = 1;
inline constexpr HRESULT kE_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT kE_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT kE_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT kE_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT kE_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT kE_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT kSTG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);

struct GUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
static_assert(sizeof(GUID) == 16);

inline bool same_guid(const GUID &a, const GUID &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// 7-Zip's interface IDs: 23170F69-40C1-278A-0000-00GG00SS0000.
constexpr GUID seven_zip_iid(uint8_t group, uint8_t sub) {
    return GUID{0x23170F69u, 0x40C1, 0x278A, {0, 0, 0, group, 0, sub, 0, 0}};
}
inline constexpr GUID kIID_IUnknown{0x00000000u, 0x0000, 0x0000,
                                    {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID kIID_IProgress = seven_zip_iid(0, 0x05);
inline constexpr GUID kIID_ISequentialInStream = seven_zip_iid(3, 0x01);
inline constexpr GUID kIID_ISequentialOutStream = seven_zip_iid(3, 0x02);
inline constexpr GUID kIID_IInStream = seven_zip_iid(3, 0x03);
inline constexpr GUID kIID_ICryptoGetTextPassword = seven_zip_iid(5, 0x10);
inline constexpr GUID kIID_ISetProperties = seven_zip_iid(6, 0x03);
inline constexpr GUID kIID_IArchiveOpenCallback = seven_zip_iid(6, 0x10);
inline constexpr GUID kIID_IArchiveExtractCallback = seven_zip_iid(6, 0x20);
inline constexpr GUID kIID_IInArchive = seven_zip_iid(6, 0x60);

// Variant types and the PROPVARIANT record (16 bytes: type, three reserved words, value).
enum : uint16_t { kVT_EMPTY = 0, kVT_BSTR = 8, kVT_BOOL = 11, kVT_UI4 = 19, kVT_UI8 = 21 };

struct PROPVARIANT {
    uint16_t vt;
    uint16_t reserved1;
    uint16_t reserved2;
    uint16_t reserved3;
    union {
        int16_t boolVal; // true is -1
        uint32_t ulVal;
        uint64_t uhVal;
        wchar_t *bstrVal;
    };
};
static_assert(sizeof(PROPVARIANT) == 16);

// Item and handler property IDs used by the client.
enum : PROPID {
    kpidPath = 3, kpidIsDir = 6, kpidSize = 7, kpidPackSize = 8, kpidAttrib = 9, kpidEncrypted = 15,
    kpidMethod = 22, kpidPosixAttrib = 53, kpidSymLink = 54, kpidHardLink = 90
};
enum : PROPID { kHandlerName = 0, kHandlerClassID = 1, kHandlerExtension = 2 };

// Extraction: ask modes and operation results.
enum : int32_t { kAskExtract = 0, kAskTest = 1, kAskSkip = 2 };
enum : int32_t {
    kOpOk = 0, kOpUnsupportedMethod = 1, kOpDataError = 2, kOpCrcError = 3,
    kOpWrongPassword = 9
};

class IUnknown {
public:
    virtual HRESULT QueryInterface(const GUID &iid, void **out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
};

class ISequentialInStream : public IUnknown {
public:
    virtual HRESULT Read(void *data, uint32_t size, uint32_t *processed) = 0;
};

class IInStream : public ISequentialInStream {
public:
    virtual HRESULT Seek(int64_t offset, uint32_t origin, uint64_t *new_position) = 0;
};

class ISequentialOutStream : public IUnknown {
public:
    virtual HRESULT Write(const void *data, uint32_t size, uint32_t *processed) = 0;
};

class IArchiveOpenCallback : public IUnknown {
public:
    virtual HRESULT SetTotal(const uint64_t *files, const uint64_t *bytes) = 0;
    virtual HRESULT SetCompleted(const uint64_t *files, const uint64_t *bytes) = 0;
};

class IProgress : public IUnknown {
public:
    virtual HRESULT SetTotal(uint64_t total) = 0;
    virtual HRESULT SetCompleted(const uint64_t *done) = 0;
};

class IArchiveExtractCallback : public IProgress {
public:
    virtual HRESULT GetStream(uint32_t index, ISequentialOutStream **out, int32_t ask_mode) = 0;
    virtual HRESULT PrepareOperation(int32_t ask_mode) = 0;
    virtual HRESULT SetOperationResult(int32_t op_result) = 0;
};

class ICryptoGetTextPassword : public IUnknown {
public:
    virtual HRESULT CryptoGetTextPassword(wchar_t **password) = 0;
};

class ISetProperties : public IUnknown {
public:
    virtual HRESULT SetProperties(const wchar_t *const *names, const PROPVARIANT *values,
                                  uint32_t count) = 0;
};

class IInArchive : public IUnknown {
public:
    virtual HRESULT Open(IInStream *stream, const uint64_t *max_check_start,
                         IArchiveOpenCallback *callback) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT GetNumberOfItems(uint32_t *count) = 0;
    virtual HRESULT GetProperty(uint32_t index, PROPID id, PROPVARIANT *value) = 0;
    virtual HRESULT Extract(const uint32_t *indices, uint32_t count, int32_t test_mode,
                            IArchiveExtractCallback *callback) = 0;
    virtual HRESULT GetArchiveProperty(PROPID id, PROPVARIANT *value) = 0;
    virtual HRESULT GetNumberOfProperties(uint32_t *count) = 0;
    virtual HRESULT GetPropertyInfo(uint32_t index, wchar_t **name, PROPID *id,
                                    uint16_t *type) = 0;
    virtual HRESULT GetNumberOfArchiveProperties(uint32_t *count) = 0;
    virtual HRESULT GetArchivePropertyInfo(uint32_t index, wchar_t **name, PROPID *id,
                                           uint16_t *type) = 0;
};

} // namespace lmq7z
