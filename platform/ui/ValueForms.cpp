/*
 * Turns colours, fonts and geometry into dictionary values and reads them back. The geometry
 * readers share one path: the named fields of a dictionary first, then a text whose numbers are
 * taken by position, with one list of names giving the order for both. Colours and fonts have
 * readers of their own because their short forms differ. A reader that finds a required part
 * missing or malformed answers none, never a partly filled result.
 */
#include "platform/ui/ValueForms.h"

#include "platform/ui/URLCache.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace ui {

namespace {

// The numbers of a text form such as "{{1, 2}, {3, 4}}": braces, commas and blanks separate them.
std::optional<std::vector<double>> numbersOf(const fnd::Value& value, std::size_t count) {
    if (!value.isString())
        return std::nullopt;
    const std::string text = value.stringValue();
    std::vector<double> numbers;
    const char* p = text.c_str();
    while (*p) {
        // Separators are skipped wherever they stand and nesting is not checked: "{{1, 2}, {3,
        // 4}}" and "1 2 3 4" both give 1, 2, 3, 4. The cast matters because isspace is undefined
        // for negative char values.
        if (*p == '{' || *p == '}' || *p == ',' || std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        char* end = nullptr;
        const double n = std::strtod(p, &end);
        // No number starts here, so the whole text is refused: "12px" yields 12, then stops at "p"
        // and gives none.
        if (end == p)
            return std::nullopt;
        numbers.push_back(n);
        p = end;
    }
    if (numbers.size() != count)
        return std::nullopt;
    return numbers;
}

// The named numbers of a dictionary form; none unless every one is a number.
std::optional<std::vector<double>> fieldsOf(const fnd::Value& value, std::initializer_list<const char*> names) {
    if (!value.isDictionary())
        return std::nullopt;
    std::vector<double> numbers;
    for (const char* name : names) {
        auto n = value[name].asReal();
        if (!n)
            return std::nullopt;
        numbers.push_back(*n);
    }
    return numbers;
}

// A dictionary lacking a field also ends as none, since numbersOf takes only strings.
std::optional<std::vector<double>> read(const fnd::Value& value, std::initializer_list<const char*> names) {
    if (auto fields = fieldsOf(value, names))
        return fields;
    return numbersOf(value, names.size());
}

// The digit's value in either case, 'B' giving 11; -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::optional<gfx::Color> readHexColor(const std::string& text) {
    if (text.size() != 7 && text.size() != 9)
        return std::nullopt;
    // Alpha starts at 255, so the seven-character form comes out opaque.
    double parts[4] = {0, 0, 0, 255};
    // Steps over the pairs after the "#", whose presence the caller has checked. At length 7 i
    // takes 0, 2, 4; at length 9 also 6, so i + 2 never passes the last character. "#FF8000" gives
    // 255, 128, 0, that is 1, about 0.502 and 0.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        parts[i / 2] = high * 16 + low;
    }
    return gfx::Color::rgba(parts[0] / 255, parts[1] / 255, parts[2] / 255, parts[3] / 255);
}

}  // namespace

fnd::Value colorValue(const gfx::Color& c) {
    return fnd::Value::dictionary({{"red", c.redComponent()},
                                   {"green", c.greenComponent()},
                                   {"blue", c.blueComponent()},
                                   {"alpha", c.alpha()}});
}

std::optional<gfx::Color> readColor(const fnd::Value& value) {
    if (value.isString()) {
        const std::string text = value.stringValue();
        // A text starting with "#" is settled here; a malformed one is not tried as a name.
        if (text.starts_with("#"))
            return readHexColor(text);
        if (auto named = gfx::Color::named(text))
            return *named;
        return std::nullopt;
    }
    // Red, green and blue are required; alpha may be absent and then counts as 1.
    auto parts = fieldsOf(value, {"red", "green", "blue"});
    if (!parts)
        return std::nullopt;
    return gfx::Color::rgba((*parts)[0], (*parts)[1], (*parts)[2], value["alpha"].asReal().value_or(1.0));
}

fnd::Value fontValue(const gfx::Font& font) {
    return fnd::Value::dictionary({{"name", font.fontName()}, {"size", font.pointSize()}});
}

std::optional<gfx::Font> readFont(const fnd::Value& value) {
    if (value.isNumber())
        return gfx::Font::systemFont(value.realValue());
    if (!value.isDictionary())
        return std::nullopt;
    // The size is required but the name is not: {"size": 12} gives the system font at 12.
    auto size = value["size"].asReal();
    if (!size)
        return std::nullopt;
    auto name = value["name"].asString();
    return name ? gfx::Font::fontWithName(*name, *size) : gfx::Font::systemFont(*size);
}

fnd::Value pointValue(gfx::Point p) { return fnd::Value::dictionary({{"x", p.x}, {"y", p.y}}); }

std::optional<gfx::Point> readPoint(const fnd::Value& value) {
    // The order of the names fixes the text form too: "{3, 4}" reads as x 3, y 4.
    auto n = read(value, {"x", "y"});
    return n ? std::optional(gfx::Point{(*n)[0], (*n)[1]}) : std::nullopt;
}

fnd::Value sizeValue(gfx::Size s) { return fnd::Value::dictionary({{"width", s.width}, {"height", s.height}}); }

std::optional<gfx::Size> readSize(const fnd::Value& value) {
    auto n = read(value, {"width", "height"});
    return n ? std::optional(gfx::Size{(*n)[0], (*n)[1]}) : std::nullopt;
}

fnd::Value insetsValue(const gfx::EdgeInsets& i) {
    return fnd::Value::dictionary({{"top", i.top}, {"left", i.left}, {"bottom", i.bottom}, {"right", i.right}});
}

std::optional<gfx::EdgeInsets> readInsets(const fnd::Value& value) {
    // Top, left, bottom, right must stay in step with the indexes below; swapping two names would
    // still compile but exchange the edges.
    auto n = read(value, {"top", "left", "bottom", "right"});
    return n ? std::optional(gfx::EdgeInsets{(*n)[0], (*n)[1], (*n)[2], (*n)[3]}) : std::nullopt;
}

fnd::Value rectValue(const gfx::Rect& r) {
    return fnd::Value::dictionary(
        {{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}});
}

std::optional<gfx::Rect> readRect(const fnd::Value& value) {
    // Origin before size: "{{1, 2}, {3, 4}}" is x 1, y 2, width 3, height 4.
    auto n = read(value, {"x", "y", "width", "height"});
    return n ? std::optional(gfx::Rect{(*n)[0], (*n)[1], (*n)[2], (*n)[3]}) : std::nullopt;
}

fnd::Value imageValue(const gfx::ImageRef&) { return {}; }

gfx::ImageRef imageFromValue(const fnd::Value& value) {
    auto url = value.asString();
    // Anything but a non-empty string gives no picture, without asking the cache.
    if (!value.isString() || !url || url->empty())
        return nullptr;
    return URLCache::shared()->imageForURL(*url);
}

}  // namespace ui
