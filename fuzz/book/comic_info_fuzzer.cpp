// ComicInfo.xml from arbitrary bytes: the parser must give a result for every input, and an ok
// result must keep its texts within their bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "book/comic_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto result = book::parse_comic_info({data, size});
    if (result.status == book::ComicInfoStatus::ok) {
        const auto &info = result.info;
        if (info.title.size() > book::kMaxComicInfoText ||
            info.series.size() > book::kMaxComicInfoText ||
            info.number.size() > book::kMaxComicInfoText)
            std::abort();
    } else if (result.reason.empty()) {
        std::abort();
    }
    return 0;
}
