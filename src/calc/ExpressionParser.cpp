#include "calc/ExpressionParser.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

EFloatingPointFault::EFloatingPointFault(Kind kind)
    : std::runtime_error(kind == InvalidOperation ? "Invalid floating point operation"
                         : kind == DivisionByZero ? "Floating point division by zero"
                                                  : "Floating point overflow")
    , m_kind(kind)
{
}

namespace {

constexpr char EndMarker = '\r';
// Nesting of parentheses and function arguments; deeper text stops being read
// (and so is reported) instead of exhausting the stack.
constexpr int MaxDepth = 200;
constexpr double UnderflowGuard = 5.56268464626801e-309;
constexpr double LnSmallest = -708.3964185322641;
constexpr double LnLargest = 709.782712893384;

// Order matters: SQRT is tried before SQR.
enum Function { FnAbs, FnSqrt, FnSqr, FnSin, FnCos, FnArctan, FnLn, FnLog, FnExp, FnFact, FnCount };
constexpr std::string_view FunctionNames[FnCount] = {"ABS", "SQRT", "SQR", "SIN", "COS",
                                                    "ARCTAN", "LN", "LOG", "EXP", "FACT"};

inline double checked(double v)
{
    if (std::isfinite(v))
        return v;
    throw EFloatingPointFault(std::isnan(v) ? EFloatingPointFault::InvalidOperation
                                            : EFloatingPointFault::Overflow);
}

double FloatSign(double x)
{
    return x >= 0 ? 1.0 : -1.0;
}

bool PowerSpecialCase(double x, double y, double& result)
{
    if (x == 0) {
        result = y == 0 ? 1.0 : y > 0 ? 0.0 : MaxPowerValue;
        return true;
    }
    if (y == 0) {
        result = 1.0;
        return true;
    }
    if (y == 1) {
        result = x;
        return true;
    }
    return false;
}

double IntPowerCore(long long n, double x)
{
    double result;
    if (PowerSpecialCase(x, double(n), result))
        return result;
    bool invert = n < 0;
    // A base above 1 goes through its reciprocal: the loop underflows, never overflows.
    if (std::fabs(x) > 1) {
        x = 1 / x;
        invert = !invert;
    }
    unsigned long long count = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    result = 1;
    while (count > 0) {
        if (count & 1)
            result *= x;
        x *= x;
        count /= 2;
    }
    if (invert) {
        if (std::fabs(result) < UnderflowGuard)
            return FloatSign(result) * MaxPowerValue;
        return 1 / result;
    }
    return result;
}

class Evaluator {
public:
    Evaluator(const char* text, int length)
        : m_text(text)
        , m_length(length)
    {
    }

    void run(double& value, int& errorPosition)
    {
        m_pos = 0;
        advance();
        value = expression();
        errorPosition = m_ch == EndMarker ? 0 : m_pos;
    }

private:
    const char* m_text;
    int m_length;
    int m_pos = 0; // 1-based
    char m_ch = EndMarker;
    int m_depth = 0;

    void advance()
    {
        ++m_pos;
        while (m_pos <= m_length && m_text[m_pos - 1] == ' ')
            ++m_pos;
        m_ch = m_pos <= m_length ? m_text[m_pos - 1] : EndMarker;
        // Past the end the position stays just beyond it.
        if (m_pos > m_length + 1)
            m_pos = m_length + 1;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    double expression()
    {
        double value = term();
        while (m_ch == '+' || m_ch == '-') {
            const char op = m_ch;
            advance();
            const double t = term();
            value = checked(op == '+' ? value + t : value - t);
        }
        return value;
    }

    double term()
    {
        double value = power();
        while (m_ch == '*' || m_ch == '/') {
            const char op = m_ch;
            advance();
            const double p = power();
            if (op == '*')
                value = checked(value * p);
            else if (p != 0)
                value = checked(value / p);
            else
                value = 0; // x/0 is 0 by definition of the language
        }
        return value;
    }

    double power()
    {
        double value = signedFactor();
        while (m_ch == '^') {
            advance();
            value = checked(FloatPower(value, signedFactor()));
        }
        return value;
    }

    double signedFactor()
    {
        if (m_ch == '-') {
            advance();
            return -factor();
        }
        return factor();
    }

    double number()
    {
        const int start = m_pos;
        while (isDigit(m_ch))
            advance();
        if (m_ch == '.') {
            do
                advance();
            while (isDigit(m_ch));
        }
        if (m_ch == 'E') {
            advance();
            do
                advance();
            while (isDigit(m_ch));
        }
        return convert(start, m_pos);
    }

    // The characters [start, end) as written, blanks dropped; a malformed tail
    // (an exponent mark without digits) is ignored.
    double convert(int start, int end) const
    {
        char local[64];
        std::unique_ptr<char[]> heap;
        const int span = std::min(end, m_length + 1) - start;
        char* buf = local;
        if (span > int(sizeof local)) {
            heap.reset(new char[span]);
            buf = heap.get();
        }
        int n = 0;
        bool exponent = false, negativeExponent = false;
        for (int i = start; i < end && i <= m_length; ++i) {
            const char c = m_text[i - 1];
            if (c == ' ')
                continue;
            if (c == 'E')
                exponent = true;
            else if (exponent && c == '-' && buf[n - 1] == 'E')
                negativeExponent = true;
            buf[n++] = c;
        }
        double value = 0;
        const auto r = std::from_chars(buf, buf + n, value, std::chars_format::general);
        if (r.ec == std::errc::result_out_of_range) {
            const bool underflow = negativeExponent || (!exponent && buf[0] == '0');
            if (!underflow)
                throw EFloatingPointFault(EFloatingPointFault::Overflow);
            return 0;
        }
        return value;
    }

    int matchFunction() const
    {
        const int from = m_pos - 1;
        for (int f = 0; f < FnCount; ++f) {
            const std::string_view name = FunctionNames[f];
            if (from + int(name.size()) <= m_length
                && std::memcmp(m_text + from, name.data(), name.size()) == 0)
                return f;
        }
        return -1;
    }

    double factor()
    {
        if (isDigit(m_ch))
            return number();
        if (m_ch == '(') {
            if (m_depth >= MaxDepth)
                return 0;
            ++m_depth;
            advance();
            const double value = expression();
            if (m_ch == ')')
                advance();
            --m_depth;
            return value;
        }
        const int f = matchFunction();
        if (f < 0 || m_depth >= MaxDepth)
            return 0; // the character stays for an enclosing level (or the final test)
        m_pos += int(FunctionNames[f].size()) - 1;
        advance();
        ++m_depth;
        const double arg = factor();
        --m_depth;
        return apply(Function(f), arg);
    }

    static double apply(Function f, double x)
    {
        switch (f) {
        case FnAbs:
            return std::fabs(x);
        case FnSqrt:
            if (x < 0)
                throw EFloatingPointFault(EFloatingPointFault::InvalidOperation);
            return std::sqrt(x);
        case FnSqr:
            return checked(x * x);
        case FnSin:
            return std::sin(x);
        case FnCos:
            return std::cos(x);
        case FnArctan:
            return std::atan(x);
        case FnLn:
        case FnLog:
            if (x < 0)
                throw EFloatingPointFault(EFloatingPointFault::InvalidOperation);
            if (x == 0)
                throw EFloatingPointFault(EFloatingPointFault::DivisionByZero);
            return f == FnLn ? std::log(x) : std::log(x) / std::log(10.0);
        case FnExp:
            return checked(std::exp(x));
        case FnFact:
            // Beyond the range of a 64-bit count the product has long left the doubles.
            if (std::fabs(x) >= 9.2e18)
                throw EFloatingPointFault(x > 0 ? EFloatingPointFault::Overflow
                                                : EFloatingPointFault::InvalidOperation);
            return Factorial(static_cast<long long>(x));
        case FnCount:
            break;
        }
        return 0;
    }
};

} // namespace

void EvaluateExpression(std::string_view Text, double& Value, int& ErrorPosition)
{
    // The prepared copy: "0" before a leading ".", a leading "+" dropped, ASCII upper case.
    size_t skip = 0;
    bool zero = false;
    if (!Text.empty() && Text[0] == '.')
        zero = true;
    else if (!Text.empty() && Text[0] == '+')
        skip = 1;
    const size_t length = Text.size() - skip + (zero ? 1 : 0);
    char local[256];
    std::unique_ptr<char[]> heap;
    char* buf = local;
    if (length > sizeof local) {
        heap.reset(new char[length]);
        buf = heap.get();
    }
    size_t n = 0;
    if (zero)
        buf[n++] = '0';
    for (size_t i = skip; i < Text.size(); ++i) {
        const char c = Text[i];
        buf[n++] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    // Only the characters up to the first end marker can ever be read.
    const void* cr = std::memchr(buf, EndMarker, n);
    const int readable = cr ? int(static_cast<const char*>(cr) - buf) : int(n);
    Value = 0;
    Evaluator(buf, readable).run(Value, ErrorPosition);
}

double Factorial(long long N)
{
    if (N > 170)
        throw EFloatingPointFault(EFloatingPointFault::Overflow);
    double result = 1;
    for (long long i = 1; i <= N; ++i)
        result = double(i) * result;
    return result;
}

double FloatIntPower(int N, double X)
{
    return IntPowerCore(N, X);
}

double FloatPower(double X, double Y)
{
    double result;
    if (PowerSpecialCase(X, Y, result))
        return result;
    if (std::fabs(Y) < 2147483647.0 && Y == std::trunc(Y))
        return IntPowerCore(static_cast<long long>(Y), X);
    if (X > 0) {
        const double c = Y * std::log(X);
        if (c < LnSmallest)
            return 0;
        if (c > LnLargest)
            return MaxPowerValue;
        return std::exp(c);
    }
    return 0; // a negative base with a fractional exponent
}
