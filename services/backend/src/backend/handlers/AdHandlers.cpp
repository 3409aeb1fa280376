// House adverts and the once-only receipt of a rewarded view.
#include "backend/Json.h"
#include "backend/handlers/Services.h"

namespace vantor::backend {
namespace {

namespace http = boost::beast::http;

// Sixteen random bytes make 32 hex digits, the length IsViewId asks for. Change the two together.
std::string NewViewId() {
    std::uint8_t raw[16];
    RandomBytes(raw, sizeof raw);
    return ToHex(raw, sizeof raw);
}

// Upper-case digits are refused, so an id has to come back exactly in lower case. Checking the
// shape first keeps malformed ids from queuing a write.
bool IsViewId(std::string_view text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string CreativeJson(const Creative& creative, const std::string& viewId) {
    Json out = {{"viewId", viewId},
                {"kind", AdKindName(creative.kind)},
                {"creative",
                 {{"id", creative.id},
                  {"headline", creative.headline},
                  {"body", creative.body},
                  {"callToAction", creative.callToAction},
                  {"advertiser", creative.advertiser},
                  {"image", creative.image}}},
                {"durationSeconds", creative.durationSeconds},
                {"closeAfterSeconds", creative.closeAfterSeconds}};
    return out.dump();
}

// Answers at once for interstitial and native adverts, but for a rewarded one only after its view
// is stored. The kind comes from the path, and an unknown one is a 404.
void ShowAdvert(Services& services, const Params& params, AccountId account, Reply reply) {
    auto kind = ParseAdKind(params[0]);
    if (!kind) return reply(ErrorReply(404, "not_found", "advert kinds are interstitial, rewarded and native"));
    const Creative& creative = services.ads.Pick(*kind);
    std::string viewId = NewViewId();
    // These kinds get a view id as well, but it is not stored, so trying to complete it ends in
    // NotFound.
    if (*kind != AdKind::Rewarded) {
        HttpResponse response = JsonReply(200, CreativeJson(creative, viewId));
        response.account = FormatAccountId(account);
        return reply(std::move(response));
    }
    // A rewarded view is written down before it is handed out, so its receipt survives a restart.
    services.storage.RecordRewardedView(account, viewId, services.nowSeconds(),
                                        ReplyWith<Done>(std::move(reply), FormatAccountId(account),
                                                        [body = CreativeJson(creative, viewId)](const Done&) {
                                                            // The body was rendered before the write was queued,
                                                            // so nothing here reads the creative on the storage
                                                            // thread.
                                                            return JsonReply(200, body);
                                                        }));
}

// The storage decides the outcome: it matches the view to this account and reports whether this is
// its first completion. A malformed id gets a 404 here without reaching the storage.
void CompleteRewarded(Services& services, const HttpRequest& request, const Params& params, AccountId account,
                      Reply reply) {
    auto body = ParseObject(request.body, {}, true);
    if (!body) return reply(ErrorReply(body.error()));
    if (!IsViewId(params[0])) return reply(ErrorReply(404, "not_found", "no such rewarded view for this account"));
    services.storage.CompleteRewardedView(account, params[0],
                                          ReplyWith<bool>(std::move(reply), FormatAccountId(account), [](const bool& granted) {
                                              // A repeated completion is still a 200, with granted
                                              // false; only the first one carries true.
                                              return JsonReply(200, Json{{"granted", granted}}.dump());
                                          }));
}

}  // namespace

void AddAdRoutes(Router& router, Services& services) {
    // This GET can write: asking for the rewarded kind records a view each time. The braces in the
    // path become params[0], here the advert kind and in the route below the view id.
    router.Add(http::verb::get, "/v1/ads/{}",
               Authenticated(services, [&services](const HttpRequest&, const Params& params, AccountId account, Reply reply) {
                   ShowAdvert(services, params, account, std::move(reply));
               }));
    router.Add(http::verb::post, "/v1/ads/rewarded/{}/complete",
               Authenticated(services, [&services](const HttpRequest& request, const Params& params, AccountId account, Reply reply) {
                   CompleteRewarded(services, request, params, account, std::move(reply));
               }));
}

}  // namespace vantor::backend
