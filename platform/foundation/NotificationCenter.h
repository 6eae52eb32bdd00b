#pragma once

// Named notifications broadcast within the process: observers register for a name (and optionally a
// sender), posters send a notification with a dictionary of values, and every matching observer is
// called at once, on the posting thread, in the order it registered.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace Foundation {

struct Notification {
    std::string name;
    // The sender, compared by identity only.
    const void* object { nullptr };
    std::map<std::string, std::any> userInfo;

    // The value under `key` when it is there and of type T.
    template <class T> const T* value(const std::string& key) const
    {
        auto found = userInfo.find(key);
        return found == userInfo.end() ? nullptr : std::any_cast<T>(&found->second);
    }
};

class NotificationCenter {
public:
    // What a block observer's registration returns; pass it to `removeObserver` to stop.
    class Token {
    public:
        explicit Token(std::uint64_t id)
            : m_id(id)
        { }
        std::uint64_t id() const { return m_id; }

    private:
        std::uint64_t m_id;
    };

    static NotificationCenter& defaultCenter();

    // `observer`'s method runs for each notification of `name` (from `sender`, or from any sender
    // when it is null). The observer is held weakly: once it is gone it is no longer called.
    template <class Observer, class Owner>
    void addObserver(const std::shared_ptr<Observer>& observer, void (Owner::*selector)(const Notification&),
        const std::string& name, const void* sender = nullptr)
    {
        static_assert(std::is_base_of_v<Owner, Observer>);
        std::weak_ptr<Observer> weak = observer;
        add(observer.get(), name, sender, [weak, selector](const Notification& notification) {
            if (auto strong = weak.lock())
                (strong.get()->*selector)(notification);
        });
    }
    // A block for each notification of `name` (any name when empty) from `sender` (any when null).
    std::shared_ptr<Token> addObserver(
        const std::string& name, const void* sender, std::function<void(const Notification&)> block);

    // Every registration of the observer, or only those for `name`.
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);
    void removeObserver(const std::shared_ptr<Token>&);

    void post(const Notification&);
    void post(
        const std::string& name, const void* sender = nullptr, std::map<std::string, std::any> userInfo = {});

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

private:
    struct Registration {
        std::uint64_t id { 0 };
        const void* observer { nullptr };
        std::string name;
        const void* sender { nullptr };
        std::shared_ptr<std::function<void(const Notification&)>> handler;
    };
    void add(const void* observer, const std::string& name, const void* sender,
        std::function<void(const Notification&)> handler);

    mutable std::mutex m_mutex;
    std::vector<Registration> m_registrations;
    std::uint64_t m_nextID { 1 };
};

} // namespace Foundation
