/*
 * Fetches an image over HTTP, decodes it and passes the texture, or nullptr, to the caller's
 * callback. The reply handler carries its own copies of the decoder and the cleaned address, so it
 * never touches the downloader.
 */
#include "platform/services/ImageDownloader.h"

#include <spdlog/spdlog.h>

#include "platform/services/WebAddress.h"

namespace vantor {

ImageDownloader::ImageDownloader(HttpClient& http, Decode decode) : http_(http), decode_(std::move(decode)) {}

void ImageDownloader::Download(const std::string& url, Handle<Component> owner, Done done) {
    if (!owner) return;
    http_.Get(HttpRequest{.url = url, .maxBodyBytes = kMaxImageBytes},
              [owner, decode = decode_, done = std::move(done), address = LoggableAddress(url)](HttpResponse reply) {
                  if (!owner) return;  // nobody wants it any more: not even a warning
                  std::string why;
                  std::shared_ptr<Texture> picture;
                  if (!reply.ok())
                      why = DescribeFailure(reply);
                  else
                      picture = decode(reply.body.data(), reply.body.size(), why);
                  // A failed request and a failed decode meet here, so either way there is one
                  // warning and one nullptr callback.
                  if (!picture) {
                      spdlog::warn("image download from {} failed: {}", address, why);
                      done(nullptr);
                      return;
                  }
                  picture->name(address);
                  done(std::move(picture));
              });
}

}  // namespace vantor
