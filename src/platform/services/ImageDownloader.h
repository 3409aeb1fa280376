#pragma once
// Pictures by web address (an online opponent's avatar).
//
// The bytes come through an HttpClient; turning them into a Texture is the decode function
// the owner of both hands in (the game passes the renderer's DecodeTexture), so this module
// needs neither stb nor GL and a test may decode however it likes.
//
// Thread: main thread. Failure: the callback gets nullptr, never a partial picture, after
// exactly one warning naming the address (cleaned for the log) and why.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/services/HttpClient.h"

namespace vantor {

class ImageDownloader {
public:
    // Returns the picture, or nullptr with the reason in `error`. Runs on the main thread.
    using Decode = std::function<std::shared_ptr<Texture>(const std::uint8_t* data, std::size_t size, std::string& error)>;
    using Done = std::function<void(std::shared_ptr<Texture>)>;

    static constexpr std::size_t kMaxImageBytes = 1024 * 1024;

    // `http` must outlive this downloader; replies still in flight when the downloader goes
    // are delivered all the same (they hold nothing of it).
    ImageDownloader(HttpClient& http, Decode decode);

    // Fetches `url` (http or https, at most kMaxImageBytes, PNG or JPEG) and calls `done` on
    // the main loop, once. `owner` is the component that wants the picture: once it is
    // destroyed `done` never runs, so `done` may use it freely. With no live owner nothing
    // is fetched.
    void Download(const std::string& url, Handle<Component> owner, Done done);

private:
    HttpClient& http_;
    Decode decode_;
};

}  // namespace vantor
