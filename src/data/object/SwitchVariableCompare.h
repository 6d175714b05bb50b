// The one comparison of switch and variable conditions, shared by link conditions, scene links, portals,
// tile gimmicks and the lock command.
#pragma once

namespace rimo {

// a against b by operator: 0 <, 1 <=, 2 ==, 3 >=, 4 >, 5 !=; any other operator never holds. When a or b
// is NaN: 1, 2 and 3 hold only when both are, 5 when exactly one is, 0 and 4 never.
bool compareValueByOperator(double a, double b, int op);

// A switch test on a switch's value and change state (0 turned on, 1 turned off, 2 no change): 0 the
// switch is on, 1 it is off, 2 it turned on, 3 it turned off; any other test gives otherTests.
bool compareSwitchByTest(int test, bool value, int state, bool otherTests = false);

} // namespace rimo
