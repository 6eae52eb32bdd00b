#pragma once

// Haptic feedback. A desktop has no haptic engine, so nothing is felt; each feedback is still
// reported to `feedbackCallback`, where a test driver can see it.
#include <functional>
#include <memory>
#include <string>

namespace UIKit {

class UIFeedbackGenerator {
public:
    virtual ~UIFeedbackGenerator() = default;
    // Readies the engine; nothing to ready here.
    void prepare() { }
    // "impact:light", "impact:medium", "impact:heavy", "impact:soft", "impact:rigid", "selection",
    // "notification:success", "notification:warning", "notification:error".
    static inline std::function<void(const std::string& feedback)> feedbackCallback;

protected:
    static void play(const std::string& feedback)
    {
        if (feedbackCallback)
            feedbackCallback(feedback);
    }
};

class UIImpactFeedbackGenerator : public UIFeedbackGenerator {
public:
    enum class FeedbackStyle {
        light,
        medium,
        heavy,
        soft,
        rigid,
    };
    static std::shared_ptr<UIImpactFeedbackGenerator> create(FeedbackStyle style = FeedbackStyle::medium)
    {
        auto generator = std::make_shared<UIImpactFeedbackGenerator>();
        generator->m_style = style;
        return generator;
    }
    FeedbackStyle style() const { return m_style; }
    void impactOccurred();
    void impactOccurred(double /*intensity*/) { impactOccurred(); }

private:
    FeedbackStyle m_style { FeedbackStyle::medium };
};

class UISelectionFeedbackGenerator : public UIFeedbackGenerator {
public:
    static std::shared_ptr<UISelectionFeedbackGenerator> create()
    {
        return std::make_shared<UISelectionFeedbackGenerator>();
    }
    void selectionChanged() { play("selection"); }
};

class UINotificationFeedbackGenerator : public UIFeedbackGenerator {
public:
    enum class FeedbackType {
        success,
        warning,
        error,
    };
    static std::shared_ptr<UINotificationFeedbackGenerator> create()
    {
        return std::make_shared<UINotificationFeedbackGenerator>();
    }
    void notificationOccurred(FeedbackType);
};

} // namespace UIKit
