#include "Formula.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace sheetsemu {
namespace {

struct ParseError {};

// What part of a formula comes to: a number, or the error text it shows.
struct Value
{
    double number = 0;
    std::string error;

    bool failed() const { return !error.empty(); }
};

// A part the emulator does not evaluate (text, a reference, a function's result...).
Value beyond()
{
    return {0, "#NAME?"};
}

// The first of two operands' errors, else a result beyond the emulator.
Value beyondUnless(const Value &a, const Value &b)
{
    return a.failed() ? a : b.failed() ? b : beyond();
}

Value arithmetic(const Value &a, char op, const Value &b)
{
    if (a.failed())
        return a;
    if (b.failed())
        return b;
    switch (op) {
    case '+': return {a.number + b.number, {}};
    case '-': return {a.number - b.number, {}};
    case '*': return {a.number * b.number, {}};
    case '/':
        if (b.number == 0.0)
            return {0, "#DIV/0!"};
        return {a.number / b.number, {}};
    default: {
        if (a.number == 0.0 && b.number < 0)
            return {0, "#DIV/0!"};
        const double power = std::pow(a.number, b.number);
        if (std::isnan(power))
            return {0, "#NUM!"};
        return {power, {}};
    }
    }
}

// Letters (any script, as UTF-8 bytes), "_" and "$" start names and references.
bool isWordStart(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return std::isalpha(byte) || byte >= 0x80 || c == '_' || c == '$';
}

bool isWordChar(char c)
{
    return isWordStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '.';
}

// A recursive-descent reader of the formula language, lowest precedence first: comparisons,
// "&", "+ -", "* /", "^", "%", signs, then operands.
class Parser
{
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Value parseAll()
    {
        const Value value = comparison();
        skipSpaces();
        if (pos_ != text_.size())
            throw ParseError{};
        return value;
    }

private:
    // Deeper nesting than any sheet holds is refused rather than risking the stack.
    struct Nesting
    {
        explicit Nesting(int &depth) : depth_(depth)
        {
            if (++depth_ > 200)
                throw ParseError{};
        }
        ~Nesting() { --depth_; }
        int &depth_;
    };

    Value comparison()
    {
        Value value = concatenation();
        while (takeComparison())
            value = beyondUnless(value, concatenation());
        return value;
    }

    Value concatenation()
    {
        Value value = additive();
        while (take('&'))
            value = beyondUnless(value, additive());
        return value;
    }

    Value additive()
    {
        Value value = term();
        for (;;) {
            if (take('+'))
                value = arithmetic(value, '+', term());
            else if (take('-'))
                value = arithmetic(value, '-', term());
            else
                return value;
        }
    }

    Value term()
    {
        Value value = power();
        for (;;) {
            if (take('*'))
                value = arithmetic(value, '*', power());
            else if (take('/'))
                value = arithmetic(value, '/', power());
            else
                return value;
        }
    }

    Value power()
    {
        Value value = percent();
        while (take('^'))
            value = arithmetic(value, '^', percent());
        return value;
    }

    Value percent()
    {
        Value value = signedOperand();
        while (take('%')) {
            if (!value.failed())
                value.number /= 100;
        }
        return value;
    }

    Value signedOperand()
    {
        const Nesting nesting(depth_);
        if (take('+'))
            return signedOperand();
        if (take('-')) {
            Value value = signedOperand();
            if (!value.failed())
                value.number = -value.number;
            return value;
        }
        return operand();
    }

    Value operand()
    {
        skipSpaces();
        if (pos_ == text_.size())
            throw ParseError{};
        const char c = text_[pos_];
        if (c == '(') {
            const Nesting nesting(depth_);
            ++pos_;
            const Value value = comparison();
            expect(')');
            return value;
        }
        if (c == '{')
            return arrayLiteral();
        if (c == '"') {
            quoted('"');
            return beyond();
        }
        if (c == '#')
            return errorLiteral();
        if (c == '\'') {
            quoted('\'');
            expect('!');
            reference();
            return beyond();
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.')
            return numberOrRows();
        if (isWordStart(c))
            return wordOperand();
        throw ParseError{};
    }

    // "{1,2;3,4}"
    Value arrayLiteral()
    {
        const Nesting nesting(depth_);
        ++pos_;
        Value value = comparison();
        while (take(',') || take(';'))
            value = beyondUnless(value, comparison());
        expect('}');
        return beyondUnless(value, beyond());
    }

    Value errorLiteral()
    {
        static constexpr std::array<std::string_view, 8> kErrors = {
            "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#ERROR!"};
        for (const std::string_view error : kErrors) {
            if (text_.substr(pos_, error.size()) == error) {
                pos_ += error.size();
                return {0, std::string(error)};
            }
        }
        throw ParseError{};
    }

    // A number, or whole rows such as "1:3".
    Value numberOrRows()
    {
        double value = 0;
        const char *begin = text_.data() + pos_;
        const auto [next, error] = std::from_chars(begin, text_.data() + text_.size(), value,
                                                   std::chars_format::general);
        if (error != std::errc())
            throw ParseError{};
        pos_ += std::size_t(next - begin);
        if (pos_ < text_.size() && text_[pos_] == ':') {
            ++pos_;
            reference();
            return beyond();
        }
        return {value, {}};
    }

    // A function call, a reference ("A1", "A1:B2", "Sheet1!A1", "A:A") or a name.
    Value wordOperand()
    {
        word();
        if (pos_ < text_.size() && text_[pos_] == '(') {
            ++pos_;
            arguments();
            return beyond();
        }
        if (pos_ < text_.size() && text_[pos_] == '!') {
            ++pos_;
            reference();
            return beyond();
        }
        if (pos_ < text_.size() && text_[pos_] == ':') {
            ++pos_;
            word();
        }
        return beyond();
    }

    // After "(": arguments separated by ",", any of them empty, then ")".
    void arguments()
    {
        const Nesting nesting(depth_);
        if (take(')'))
            return;
        for (;;) {
            skipSpaces();
            if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ')')
                comparison();
            if (take(','))
                continue;
            expect(')');
            return;
        }
    }

    // Cells after a sheet name: "A1", "$A$1", "A1:B2", "A:B", "1:2".
    void reference()
    {
        word();
        if (pos_ < text_.size() && text_[pos_] == ':') {
            ++pos_;
            word();
        }
    }

    void word()
    {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isWordChar(text_[pos_]))
            ++pos_;
        if (pos_ == start)
            throw ParseError{};
    }

    // A text in `quote`s, the quote doubled inside it.
    void quoted(char quote)
    {
        ++pos_;
        for (;;) {
            const std::size_t end = text_.find(quote, pos_);
            if (end == std::string_view::npos)
                throw ParseError{};
            pos_ = end + 1;
            if (pos_ < text_.size() && text_[pos_] == quote)
                ++pos_;
            else
                return;
        }
    }

    bool takeComparison()
    {
        for (const std::string_view op : {"<=", ">=", "<>", "=", "<", ">"}) {
            skipSpaces();
            if (text_.substr(pos_, op.size()) == op) {
                pos_ += op.size();
                return true;
            }
        }
        return false;
    }

    bool take(char c)
    {
        skipSpaces();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void expect(char c)
    {
        if (!take(c))
            throw ParseError{};
    }

    void skipSpaces()
    {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

} // namespace

FormulaValue evaluateFormula(const std::string &formula)
{
    try {
        if (formula.empty() || formula.front() != '=')
            throw ParseError{};
        const Value value = Parser(std::string_view(formula).substr(1)).parseAll();
        if (value.failed())
            return value.error;
        if (!std::isfinite(value.number))
            return std::string("#NUM!");
        return value.number;
    } catch (const ParseError &) {
        return std::string("#ERROR!");
    }
}

} // namespace sheetsemu
