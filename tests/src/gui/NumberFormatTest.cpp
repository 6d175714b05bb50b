// How parameter displays and Show Text windows print a variable's value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/ActionCommandMessageTextUi.h"
#include "gui/ObjectParameterUi.h"

TEST(ParameterDisplayFormat, IntegersPlainOthersWithTwoDecimalsCut) {
    // Decimals are cut, not rounded: 2.999 gives 2.99. A value that isn't whole keeps its sign
    // even when only zeros are left, so -0.001 gives -0.00, while -0.0 is whole and gives 0.
    // Not-a-number gives an empty text.
    const std::vector<std::pair<double, const char*>> cases = {
        {12, "12"}, {3.14159, "3.14"}, {2.999, "2.99"}, {-0.5, "-0.50"}, {3000000000.0, "3000000000.00"},
        {-7, "-7"}, {0, "0"},          {NAN, ""}, {-0.0, "0"}, {-0.001, "-0.00"}, {1e20, "100000000000000000000.00"},
        // The ends of the 32-bit range print plain; one beyond either end keeps its decimals.
        {-2147483648.0, "-2147483648"}, {2147483647.0, "2147483647"},
        {-2147483649.0, "-2147483649.00"}, {2147483648.0, "2147483648.00"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(rimo::ObjectParameterTextUi::formatValue(value), text);
    }
}

TEST(MessageWindowFormat, DigitsPaddingCommasAndDecimals) {
    struct Case {
        double value;
        bool digitFlag;
        int digits;
        bool zeroPadding, comma, withoutDecimals;
        const char* text;
    };
    // With digitFlag the whole part keeps its last digits: 12345 with three is 345. Zero padding
    // fills up to the same count, and the sign is not counted, so -5 becomes -005.00. A count of 0
    // leaves only the two decimals, without point or sign: both 98.765 and -98.765 give 76.
    const std::vector<Case> cases = {
        {1234567.891, false, 0, false, true, false, "1,234,567.89"},
        {7, true, 3, true, false, false, "007.00"},
        {12345, true, 3, false, false, false, "345.00"},
        {-5, true, 3, true, false, false, "-005.00"},
        {12, false, 0, false, false, true, "12"},
        {98.765, true, 0, false, false, false, "76"},
        {-98.765, true, 0, false, true, false, "76"},
        {-1234.5, false, 0, false, true, false, "-1,234.50"},
        {123, false, 0, false, true, false, "123.00"},
        {-0.5, false, 0, false, false, false, "-0.50"},
        {NAN, false, 0, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(rimo::ActionCommandMessageTextUi::formatValue(c.value, c.digitFlag, c.digits, c.zeroPadding,
                                                                c.comma, c.withoutDecimals),
                  c.text);
    }
}

TEST(MessageWindowFormat, DigitCutPaddingAndCommasTogether) {
    struct Case {
        double value;
        bool digitFlag;
        int digits;
        bool zeroPadding, comma, withoutDecimals;
        const char* text;
    };
    // The digits are cut or filled first, the commas go between the digits that are left.
    const std::vector<Case> cases = {
        {42, true, 5, true, true, false, "00,042.00"},
        {1234567, true, 5, false, true, true, "34,567"},
        {-1234567.5, true, 4, true, true, false, "-4,567.50"},
        {123456, true, 6, true, true, true, "123,456"},
        {1000, true, 3, true, true, false, "000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(rimo::ActionCommandMessageTextUi::formatValue(c.value, c.digitFlag, c.digits, c.zeroPadding,
                                                                c.comma, c.withoutDecimals),
                  c.text);
    }
}

TEST(MessageWindowFormat, DigitCountsBeyondTheLongestNumberAreBounded) {
    const int most = rimo::ActionCommandMessageTextUi::kMaxDigits;
    // A count of 200,000 fills to the bound, not to 200,000 digits.
    const std::string padded = rimo::ActionCommandMessageTextUi::formatValue(7, true, 200000, true, false, true);
    // The decimals are switched off here, so the length is the digit count alone: zeros up to the
    // last place, then the 7.
    EXPECT_EQ(padded.size(), static_cast<size_t>(most));
    EXPECT_EQ(padded.find_first_not_of('0'), static_cast<size_t>(most - 1));
    EXPECT_EQ(padded.back(), '7');
    // The largest double has 309 whole digits: all of them are kept, with a comma before every third
    // from the right (309 = 103 groups, 102 commas).
    const std::string largest =
        rimo::ActionCommandMessageTextUi::formatValue(1.7976931348623157e308, false, 0, false, true, false);
    // The last 3 are the point and two decimals, which the digit bound doesn't count.
    ASSERT_EQ(largest.size(), 309u + 102u + 3u);
    EXPECT_EQ(largest.substr(0, 8), "179,769,");
    EXPECT_EQ(largest.substr(largest.size() - 3), ".00");
}

// A variable that is zero may hold -0 (0 multiplied by a negative number): it prints as 0.
TEST(NumberFormat, NegativeZeroPrintsAsZero) {
    // C's printf writes a minus for -0.0, so the sign has to be dropped before the number is
    // printed.
    EXPECT_EQ(rimo::ObjectParameterTextUi::formatValue(-0.0), "0");
    struct Case {
        bool digitFlag;
        int digits;
        bool zeroPadding, comma, withoutDecimals;
        const char* text;
    };
    // The rows take the zero through decimals, commas, padding and the digit cut, since a minus
    // could slip in on each of these ways.
    const Case cases[] = {
        {false, 0, false, false, false, "0.00"},
        {false, 0, false, true, true, "0"},
        {true, 3, true, false, false, "000.00"},
        {true, 1, false, false, true, "0"},
    };
    for (const Case& c : cases) {
        // The value is the same in every row, so the expected text tells them apart.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rimo::ActionCommandMessageTextUi::formatValue(-0.0, c.digitFlag, c.digits, c.zeroPadding, c.comma,
                                                                c.withoutDecimals),
                  c.text);
    }
}

// The ratio is 3 / 5 = 0.6 in the plain case. 9 / 5 = 1.8 is held at 1 and -2 / 5 at 0, so the
// gauge never draws past its ends. An initial value of 0 gives a full gauge for 1. Not-a-number
// needs care of its own, because every ordering comparison with it is false and a simple clamp can
// let it through; the gauge is empty then.
TEST(ParameterGauge, FillIsTheValueOverTheInitialValueWithinZeroAndOne) {
    EXPECT_FLOAT_EQ(rimo::ObjectParameterGaugeUi::fillRatio(3, 5), 0.6f);
    EXPECT_FLOAT_EQ(rimo::ObjectParameterGaugeUi::fillRatio(1, 0), 1.0f);
    EXPECT_FLOAT_EQ(rimo::ObjectParameterGaugeUi::fillRatio(9, 5), 1.0f);
    EXPECT_FLOAT_EQ(rimo::ObjectParameterGaugeUi::fillRatio(-2, 5), 0.0f);
    EXPECT_FLOAT_EQ(rimo::ObjectParameterGaugeUi::fillRatio(NAN, 5), 0.0f);
}
