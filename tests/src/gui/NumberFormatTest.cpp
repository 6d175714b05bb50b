// How parameter displays and Show Text windows print a variable's value.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/ActionCommandMessageTextUi.h"
#include "gui/ObjectParameterUi.h"

TEST(ParameterDisplayFormat, IntegersPlainOthersWithTwoDecimalsCut) {
    const std::vector<std::pair<double, const char*>> cases = {
        {12, "12"}, {3.14159, "3.14"}, {2.999, "2.99"}, {-0.5, "-0.50"}, {3000000000.0, "3000000000.00"},
        {-7, "-7"}, {0, "0"},          {NAN, ""},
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

TEST(ParameterGauge, FillIsTheValueOverTheInitialValueWithinZeroAndOne) {
    EXPECT_FLOAT_EQ(rimo::ObjectParameterGaugeUi::fillRatio(3, 5), 0.6f);
    EXPECT_FLOAT_EQ(rimo::ObjectParameterGaugeUi::fillRatio(1, 0), 1.0f);
    EXPECT_FLOAT_EQ(rimo::ObjectParameterGaugeUi::fillRatio(9, 5), 1.0f);
    EXPECT_FLOAT_EQ(rimo::ObjectParameterGaugeUi::fillRatio(-2, 5), 0.0f);
    EXPECT_FLOAT_EQ(rimo::ObjectParameterGaugeUi::fillRatio(NAN, 5), 0.0f);
}
