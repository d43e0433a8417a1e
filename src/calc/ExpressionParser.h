#pragma once
// The arithmetic evaluator of the formula language: numbers ("." decimal point,
// "E" exponent), + - * / ^, parentheses and ten functions, read in one pass over
// the text. A quotient by 0 is 0; powers are guarded against overflow and
// underflow. A function or operation whose result leaves the double range (or
// has none) throws EFloatingPointFault instead of producing NaN or infinity.
#include <stdexcept>
#include <string_view>

class EFloatingPointFault : public std::runtime_error {
public:
    enum Kind { InvalidOperation, DivisionByZero, Overflow };
    explicit EFloatingPointFault(Kind kind);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The largest value the power guards give (a little below DBL_MAX).
inline constexpr double MaxPowerValue = 1.797693134862315e308;

// Evaluates Text (not empty). ErrorPosition is 0 on success, otherwise the 1-based
// position, in the prepared copy of the text, of the first character not consumed;
// Value is then meaningless. Throws EFloatingPointFault on a floating-point fault.
void EvaluateExpression(std::string_view Text, double& Value, int& ErrorPosition);

// X to the integer power N.
double FloatIntPower(int N, double X);
// X to the power Y, as the "^" operator computes it.
double FloatPower(double X, double Y);
// N! for N >= 0, 1 for N <= 0; throws EFloatingPointFault(Overflow) beyond 170.
double Factorial(long long N);
