// The visual format language, the part of it that reads as pictures of one row or column:
//   [H:|V:] [| connection] [view(size, ...)] (connection [view])* [connection |]
// where a connection is nothing (flush), or -N-, -metric- or -(predicate, ...)-, and a predicate is
// [== | <= | >=] number-or-metric [@priority]. The standard spacing "-" alone is not offered.
#include "platform/foundation/Console.h"
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/UIView.h"

#include <cctype>
#include <optional>

namespace UIKit {

namespace {

// One condition on a gap or a size. Left at its defaults it means exactly 0 at required priority,
// which is how views written side by side become flush.
struct Predicate {
    NSLayoutRelation relation { NSLayoutRelation::equal };
    double constant { 0 };
    float priority { UILayoutPriority::required };
};

// A recursive descent parser that reads the format once, from left to right, and collects
// constraints as it goes. Whitespace is not skipped, so a blank between two views is an error. An
// instance is good for one parse, because the position is not rewound and the result is moved out.
class VisualFormatParser {
public:
    VisualFormatParser(const std::string& format, const std::map<std::string, double>& metrics,
        const std::map<std::string, std::shared_ptr<UIView>>& views)
        : m_format(format)
        , m_metrics(metrics)
        , m_views(views)
    { }

    std::optional<std::vector<std::shared_ptr<NSLayoutConstraint>>> parse();
    const std::string& error() const { return m_error; }

private:
    // Keeps the first message, so a later failure cannot hide the original cause. It returns false
    // for the bool methods; those that return an optional write "failWith(...), std::nullopt" to
    // record the message and give up in one statement.
    bool failWith(std::string message)
    {
        if (m_error.empty())
            m_error = std::move(message);
        return false;
    }
    bool atEnd() const { return m_position >= m_format.size(); }
    // The '\0' at the end matches none of the characters the grammar asks for, so accept() can be
    // called there without a bounds check.
    char peek() const { return atEnd() ? '\0' : m_format[m_position]; }
    bool accept(char c)
    {
        if (peek() != c)
            return false;
        ++m_position;
        return true;
    }
    std::string identifier();
    std::optional<double> number();
    std::optional<double> numberOrMetric();
    std::optional<Predicate> predicate();
    std::optional<std::vector<Predicate>> predicateList();
    // After a "-": the predicates of a spacing, up to and including the closing "-".
    std::optional<std::vector<Predicate>> connection();
    bool relate(const NSLayoutItem& first, NSLayoutAttribute, const NSLayoutItem& second, NSLayoutAttribute,
        const std::vector<Predicate>&);

    // The format and both maps are held by reference and must outlive the parser.
    const std::string& m_format;
    const std::map<std::string, double>& m_metrics;
    const std::map<std::string, std::shared_ptr<UIView>>& m_views;
    std::size_t m_position { 0 };
    std::string m_error;
    std::vector<std::shared_ptr<NSLayoutConstraint>> m_result;
};

// May return an empty string without moving; callers check for that and report it in their own
// terms.
std::string VisualFormatParser::identifier()
{
    std::size_t start = m_position;
    while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_'))
        ++m_position;
    return m_format.substr(start, m_position - start);
}

// Takes no sign, as "-" marks a connection. A negative spacing has to come from a metric, for
// example -gap- with gap set to -8.
std::optional<double> VisualFormatParser::number()
{
    std::size_t start = m_position;
    while (!atEnd() && (std::isdigit(static_cast<unsigned char>(peek())) || peek() == '.'))
        ++m_position;
    if (start == m_position)
        return std::nullopt;
    // stod throws when the value does not fit a double; the parser gives nullopt instead of
    // letting the exception out.
    try {
        return std::stod(m_format.substr(start, m_position - start));
    } catch (...) {
        return std::nullopt;
    }
}

// A leading digit decides for a number, so a metric whose name starts with a digit cannot be
// reached.
std::optional<double> VisualFormatParser::numberOrMetric()
{
    if (std::isdigit(static_cast<unsigned char>(peek())))
        return number();
    std::string name = identifier();
    auto found = m_metrics.find(name);
    if (name.empty() || found == m_metrics.end()) {
        failWith(name.empty() ? "expected a number or a metric" : "unknown metric \"" + name + "\"");
        return std::nullopt;
    }
    return found->second;
}

// Reads ">=20@750" as greaterThanOrEqual, 20, priority 750. Without a relation sign the default
// equal stays, so "20" and "==20" mean the same. The priority may be a metric too, and setPriority
// limits its range later.
std::optional<Predicate> VisualFormatParser::predicate()
{
    Predicate result;
    if (accept('=')) {
        if (!accept('='))
            return failWith("expected \"==\""), std::nullopt;
    } else if (accept('<')) {
        if (!accept('='))
            return failWith("expected \"<=\""), std::nullopt;
        result.relation = NSLayoutRelation::lessThanOrEqual;
    } else if (accept('>')) {
        if (!accept('='))
            return failWith("expected \">=\""), std::nullopt;
        result.relation = NSLayoutRelation::greaterThanOrEqual;
    }
    auto constant = numberOrMetric();
    if (!constant)
        return std::nullopt;
    result.constant = *constant;
    if (accept('@')) {
        auto priority = numberOrMetric();
        if (!priority)
            return std::nullopt;
        result.priority = static_cast<float>(*priority);
    }
    return result;
}

std::optional<std::vector<Predicate>> VisualFormatParser::predicateList()
{
    std::vector<Predicate> list;
    do {
        auto item = predicate();
        if (!item)
            return std::nullopt;
        list.push_back(*item);
    } while (accept(','));
    return list;
}

// The opening "-" has already been consumed by the caller. Both forms, -8- and -(>=8,<=20)-, end
// with at least one predicate in the list.
std::optional<std::vector<Predicate>> VisualFormatParser::connection()
{
    std::vector<Predicate> list;
    if (accept('(')) {
        auto parsed = predicateList();
        if (!parsed)
            return std::nullopt;
        if (!accept(')'))
            return failWith("expected \")\""), std::nullopt;
        list = *parsed;
    } else if (peek() == '-' || peek() == '|' || peek() == '[' || atEnd()) {
        // The next character shows that nothing stands between the dash and its neighbour, as in
        // "[a]-[b]". Catching it here gives a clearer message than the one for a missing number.
        return failWith("the standard spacing \"-\" is not supported; give a number"), std::nullopt;
    } else {
        auto item = predicate();
        if (!item)
            return std::nullopt;
        list.push_back(*item);
    }
    if (!accept('-'))
        return failWith("expected \"-\" after a spacing"), std::nullopt;
    return list;
}

// Adds one constraint per predicate, so (>=8,<=20) on one gap gives two. Callers pass the item
// further along the axis first, which makes a positive constant a gap: "[a]-8-[b]" becomes
// b.leading == a.trailing + 8.
bool VisualFormatParser::relate(const NSLayoutItem& first, NSLayoutAttribute firstAttribute,
    const NSLayoutItem& second, NSLayoutAttribute secondAttribute, const std::vector<Predicate>& predicates)
{
    for (auto& item : predicates) {
        auto constraint = NSLayoutConstraint::create(
            first, firstAttribute, item.relation, second, secondAttribute, 1, item.constant);
        // create() returns an object even when it refuses the combination, so validity has to be
        // asked for.
        if (!constraint->isValid())
            return failWith("a constraint could not be made");
        constraint->setPriority(item.priority);
        m_result.push_back(std::move(constraint));
    }
    return true;
}

std::optional<std::vector<std::shared_ptr<NSLayoutConstraint>>> VisualFormatParser::parse()
{
    bool vertical = false;
    // Both prefixes are two characters long; without one the format is horizontal.
    if (m_format.rfind("H:", 0) == 0) {
        m_position = 2;
    } else if (m_format.rfind("V:", 0) == 0) {
        vertical = true;
        m_position = 2;
    }
    NSLayoutAttribute leadingEdge = vertical ? NSLayoutAttribute::top : NSLayoutAttribute::leading;
    NSLayoutAttribute trailingEdge = vertical ? NSLayoutAttribute::bottom : NSLayoutAttribute::trailing;
    NSLayoutAttribute dimension = vertical ? NSLayoutAttribute::height : NSLayoutAttribute::width;

    NSLayoutItem superview;
    std::shared_ptr<UIView> previous;
    bool previousIsSuperview = false;
    std::vector<Predicate> spacing { Predicate {} };
    // The format does not name the superview, so it is taken from the view next to the bar. For
    // the opening bar this has to wait until the first view has been read.
    auto superviewOf = [&](const std::shared_ptr<UIView>& view) -> bool {
        auto parent = view->superview();
        if (!parent)
            return failWith("a view with no superview is related to \"|\"");
        superview = parent;
        return true;
    };

    if (accept('|')) {
        previousIsSuperview = true;
        if (accept('-')) {
            auto parsed = connection();
            if (!parsed)
                return std::nullopt;
            spacing = *parsed;
        }
    }
    bool sawView = false;
    while (!atEnd()) {
        if (accept('|')) {
            // Reached by "||", where there is no view whose superview could be used.
            if (!previous)
                return failWith("\"|\" must follow a view"), std::nullopt;
            if (!superviewOf(previous))
                return std::nullopt;
            // The superview goes first here, so that 8 before the closing bar means a gap of 8
            // inside its edge and not an overhang.
            if (!relate(superview, trailingEdge, previous, trailingEdge, spacing))
                return std::nullopt;
            if (!atEnd())
                return failWith("nothing may follow the closing \"|\""), std::nullopt;
            break;
        }
        if (!accept('['))
            return failWith("expected a view in brackets"), std::nullopt;
        std::string name = identifier();
        auto found = m_views.find(name);
        // A name that maps to a null view is treated like an unknown one, as the view is
        // dereferenced later.
        if (name.empty() || found == m_views.end() || !found->second)
            return failWith("unknown view \"" + name + "\""), std::nullopt;
        auto view = found->second;
        if (accept('(')) {
            auto sizes = predicateList();
            if (!sizes)
                return std::nullopt;
            if (!accept(')'))
                return failWith("expected \")\""), std::nullopt;
            // With no second item the predicate's constant is the size itself.
            if (!relate(view, dimension, {}, NSLayoutAttribute::notAnAttribute, *sizes))
                return std::nullopt;
        }
        if (!accept(']'))
            return failWith("expected \"]\""), std::nullopt;
        if (previousIsSuperview) {
            if (!superviewOf(view) || !relate(view, leadingEdge, superview, leadingEdge, spacing))
                return std::nullopt;
        } else if (previous) {
            if (!relate(view, leadingEdge, previous, trailingEdge, spacing))
                return std::nullopt;
        }
        previous = view;
        previousIsSuperview = false;
        sawView = true;
        // Back to flush, so that in "[a]-8-[b][c]" the 8 does not carry over to the gap between b
        // and c.
        spacing = { Predicate {} };
        if (accept('-')) {
            auto parsed = connection();
            if (!parsed)
                return std::nullopt;
            spacing = *parsed;
            // The loop would otherwise end here and drop the spacing silently.
            if (atEnd())
                return failWith("a spacing must lead to a view or \"|\""), std::nullopt;
        }
    }
    // Covers an empty format and one with only an opening bar or spacing, such as "|-8-".
    if (!sawView)
        return failWith("no view"), std::nullopt;
    return std::move(m_result);
}

} // namespace

// The result is all or nothing: on an error the constraints made so far are dropped, and as none
// was activated there is nothing to undo. The unnamed parameter has no effect. On success the
// constraints come back inactive.
std::vector<std::shared_ptr<NSLayoutConstraint>> NSLayoutConstraint::constraintsWithVisualFormat(
    const std::string& format, unsigned, const std::map<std::string, double>& metrics,
    const std::map<std::string, std::shared_ptr<UIView>>& views)
{
    VisualFormatParser parser(format, metrics, views);
    auto result = parser.parse();
    if (!result) {
        Foundation::print("Unable to parse constraint format: " + parser.error() + " in \"" + format + "\"");
        return {};
    }
    return *result;
}

} // namespace UIKit
