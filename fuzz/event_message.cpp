// Any answer body through the event message's checks, the reader of a
// stored document and the page-address builder: nothing crashes and every
// result stays within the caps.
#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/EventMessage.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void checkContent(const EventMessageContent& c) {
    check(c.costumes.size() <= static_cast<std::size_t>(kEventMessageMaxCostumes));
    check(c.banners.size() <= static_cast<std::size_t>(kEventMessageMaxBanners));
    for (const auto& costume : c.costumes) {
        check(isSafeEventAssetName(costume.slot) && isSafeEventAssetName(costume.image));
        check(costume.target >= 0 && costume.target <= 2);
    }
    for (const auto& banner : c.banners) {
        check(isSafeBannerAddress(banner));
        for (const char* cc : {"en", "ko", "jp"}) {
            const std::string page = makeBannerPageUrl(banner, "an", cc);
            check(!page.empty() && page.size() <= kBannerPageMaxAddress);
            check(page.find('?') != std::string::npos);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* body = reinterpret_cast<const char*>(data);
    cJSON* checked = makeCheckedEventMessage(body, size);
    if (checked) {
        check(cJSON_IsObject(checked));
        check(cJSON_GetArraySize(cJSON_GetObjectItem(checked, "events")) <= kEventMessageMaxEvents);
        checkContent(readEventMessageContent(checked));
        cJSON_Delete(checked);
    }
    // The same bytes as a stored file someone else wrote.
    cJSON* raw = cJSON_ParseWithLength(body, size);
    checkContent(readEventMessageContent(raw));
    cJSON_Delete(raw);

    // The bytes as a banner address and as an endpoint.
    const std::string text(body, size);
    const std::string page = makeBannerPageUrl(text, "an", "ko");
    check(page.size() <= kBannerPageMaxAddress);
    const std::string request = makeEventRequestUrl(text, "en");
    check(request.size() <= kEventRequestMaxAddress);
    return 0;
}
