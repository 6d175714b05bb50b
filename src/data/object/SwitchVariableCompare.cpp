/*
 * Evaluates numeric and switch conditions from plain values and an operator or test number,
 * holding no state.
 */
#include "data/object/SwitchVariableCompare.h"

#include <cmath>

namespace rimo {

bool compareValueByOperator(double a, double b, int op) {
    const bool na = std::isnan(a), nb = std::isnan(b);
    // Handled apart because C++ finds NaN unequal even to itself; here two NaN values satisfy 1, 2
    // and 3 but not 5.
    if (na || nb) {
        switch (op) {
        case 1:
        case 2:
        case 3: return na && nb;
        case 5: return na != nb;
        default: return false;
        }
    }
    switch (op) {
    case 0: return a < b;
    case 1: return a <= b;
    case 2: return a == b;
    case 3: return a >= b;
    case 4: return a > b;
    case 5: return a != b;
    default: return false;
    }
}

bool compareSwitchByTest(int test, bool value, int state, bool otherTests) {
    switch (test) {
    case 0: return value;
    case 1: return !value;
    case 2: return state == 0;
    case 3: return state == 1;
    default: return otherTests;
    }
}

} // namespace rimo
