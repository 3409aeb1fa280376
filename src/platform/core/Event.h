#pragma once
// Multicast callback list. Raising it with no subscribers does nothing; subscribers added
// while it is being raised wait for the next raise; removed ones are never called again.
// A subscriber bound to an owner is skipped (and dropped) once that owner is destroyed.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Handle.h"

namespace vantor {

using SubscriptionToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    SubscriptionToken Subscribe(Callback callback) { return Add(std::move(callback), {}, false); }
    SubscriptionToken Subscribe(Handle<Object> owner, Callback callback) {
        return Add(std::move(callback), owner, true);
    }
    void Unsubscribe(SubscriptionToken token) {
        for (auto& e : entries_)
            if (e.token == token) e.removed = true;
        Compact();
    }
    void Clear() {
        for (auto& e : entries_) e.removed = true;
        Compact();
    }
    bool HasSubscribers() const {
        for (const auto& e : entries_)
            if (Live(e)) return true;
        return false;
    }

    void Raise(Args... args) {
        ++raising_;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!Live(entries_[i])) continue;
            // Copy: the callback may unsubscribe itself, which must not free what runs.
            Callback cb = entries_[i].callback;
            cb(args...);
        }
        --raising_;
        Compact();
    }

private:
    struct Entry {
        SubscriptionToken token;
        Callback callback;
        Handle<Object> owner;
        bool bound;
        bool removed = false;
    };
    static bool Live(const Entry& e) { return !e.removed && (!e.bound || e.owner); }

    SubscriptionToken Add(Callback cb, Handle<Object> owner, bool bound) {
        entries_.push_back(Entry{++lastToken_, std::move(cb), owner, bound});
        return lastToken_;
    }
    void Compact() {
        if (raising_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !Live(e); });
    }

    std::vector<Entry> entries_;
    SubscriptionToken lastToken_ = 0;
    int raising_ = 0;
};

}  // namespace vantor
