// The plan's JSON written as text: every kind of value the plan holds, and
// objects built member by member, give the bytes the library's dump gives.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "planner/batch.h"

namespace {

using nlohmann::ordered_json;
using vantrel::plan::TJsonObject;
using vantrel::plan::TJsonText;

// The value written both ways.
template <typename T> void ExpectDumped(const T& value) {
    // T reaches both constructors unchanged, so a float or a std::uint16_t is tested as that type
    // and not as a double or an int.
    EXPECT_EQ(TJsonText(value).Text(), ordered_json(value).dump());
}

TEST(JsonText, ValuesAreWrittenAsTheLibraryDumpsThem) {
    const double inf = std::numeric_limits<double>::infinity();
    // JSON has no form for infinities and NaN, and the library dumps them as null. Negative zero
    // keeps its sign, so it is a case apart from 0.0.
    for (const double value :
         {0.0, -0.0, 1.0, 0.1, 4700000000.0, 58.72236100630753, 1e20, 1e-7, -1e300, 5e-324, inf,
          -inf, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        ExpectDumped(value);
    }
    // The library stores a float as a double, so this is dumped as 0.10000000149011612 and not as
    // 0.1.
    ExpectDumped(0.1f);
    ExpectDumped(static_cast<long double>(2.0L / 3));
    ExpectDumped(0);
    ExpectDumped(-42);
    ExpectDumped(std::numeric_limits<std::int32_t>::min());
    ExpectDumped(std::numeric_limits<std::int64_t>::min());
    ExpectDumped(std::numeric_limits<std::uint64_t>::max());
    ExpectDumped(std::uint16_t{65535});
    ExpectDumped(true);
    ExpectDumped(false);
    ExpectDumped(nullptr);
    // The length 7 given with the control characters keeps the zero byte at the end, which a plain
    // literal would lose.
    for (const std::string& text : std::vector<std::string>{
             "", "DVD-5  (4.700 Gb) (SS/SL)", "quote \" backslash \\ slash /",
             "250 Kbytes \r\n Mbytes\r\n", std::string("\b\f\t\x01\x1f\x7f\0", 7),
             "4,7\xc2\xa0Gb \xe2\x80\xaf \xf0\x9f\x92\xbf"}) {
        SCOPED_TRACE(text);
        ExpectDumped(text);
        EXPECT_EQ(TJsonText(std::string_view(text)).Text(), ordered_json(text).dump());
        // A C string ends at its first zero byte, so the control character text is six bytes here.
        // The expected side is built from the same pointer and is cut at the same place.
        EXPECT_EQ(TJsonText(text.c_str()).Text(), ordered_json(text.c_str()).dump());
    }
    // Text that is not UTF-8 is refused as the library refuses it.
    EXPECT_THROW(TJsonText(std::string("cut \xe2\x82")), ordered_json::type_error);
    // A tree of the library's is taken in whole.
    const auto tree = ordered_json::parse(R"({"z": [1, 2.5, {"a": null}], "a": {"": ""}})");
    EXPECT_EQ(TJsonText(tree).Text(), tree.dump());
}

TEST(JsonText, ObjectsKeepTheirMembersInOrder) {
    // A default-constructed ordered_json is null and would dump as "null", so the empty object is
    // asked for by name.
    ordered_json expected = ordered_json::object();
    EXPECT_EQ(TJsonObject().Take().Text(), expected.dump());

    TJsonObject inner(0);
    inner.Add("Minimum", 4784.0).Add("Maximum", nullptr);
    TJsonObject outer;
    outer.Add("Format", 2)
        .Add("Name", "DVD-9")
        .Add("Range", inner.Take())
        .Add("a \"quoted\" key", true)
        .Add("Empty", TJsonObject().Take());
    // ordered_json keeps the order of insertion, so these assignments must follow the order of the
    // Add calls above or the dumps differ.
    expected["Format"] = 2;
    expected["Name"] = "DVD-9";
    expected["Range"] = {{"Minimum", 4784.0}, {"Maximum", nullptr}};
    expected["a \"quoted\" key"] = true;
    expected["Empty"] = ordered_json::object();
    EXPECT_EQ(outer.Take().Text(), expected.dump());
}

TEST(JsonText, IndentedAsTheLibraryIndents) {
    const auto tree = ordered_json::parse(R"({
        "a": 1, "empty object": {}, "empty list": [], "list": [1, [2, []], {"b": null}],
        "braces in text": "{[,:]} \" \\\" \\", "nested": {"c": {"d": [true, false, -0.0]}},
        "key, with: marks": "\u0001 \n é"})");
    // IndentedJson is given compact text and no tree, so it has to tell the marks of the structure
    // from the same marks inside strings, even after escaped quotes and backslashes.
    for (const ordered_json& value : {tree, ordered_json(5), ordered_json("text"),
                                      ordered_json::object(), ordered_json::array()}) {
        SCOPED_TRACE(value.dump());
        for (const int width : {2, 4}) {
            EXPECT_EQ(vantrel::plan::IndentedJson(value.dump(), width), value.dump(width));
        }
    }
}

} // namespace
