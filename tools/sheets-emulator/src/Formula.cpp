#include "Formula.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

namespace sheetsemu {
namespace {

struct Unsupported {};
struct DivideByZero {};

class Parser
{
public:
    explicit Parser(std::string text) : text_(std::move(text)) {}

    double parseAll()
    {
        const double value = expression();
        skipSpaces();
        if (pos_ != text_.size())
            throw Unsupported{};
        return value;
    }

private:
    double expression()
    {
        double value = term();
        for (;;) {
            if (take('+'))
                value += term();
            else if (take('-'))
                value -= term();
            else
                return value;
        }
    }

    double term()
    {
        double value = factor();
        for (;;) {
            if (take('*')) {
                value *= factor();
            } else if (take('/')) {
                const double divisor = factor();
                if (divisor == 0.0)
                    throw DivideByZero{};
                value /= divisor;
            } else {
                return value;
            }
        }
    }

    double factor()
    {
        if (take('+'))
            return factor();
        if (take('-'))
            return -factor();
        if (take('(')) {
            const double value = expression();
            if (!take(')'))
                throw Unsupported{};
            return value;
        }
        return number();
    }

    double number()
    {
        skipSpaces();
        const char *begin = text_.data() + pos_;
        const char *end = text_.data() + text_.size();
        if (begin == end || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '.'))
            throw Unsupported{};
        double value = 0;
        const auto [next, error] = std::from_chars(begin, end, value, std::chars_format::general);
        if (error != std::errc())
            throw Unsupported{};
        pos_ += std::size_t(next - begin);
        return value;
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

    void skipSpaces()
    {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }

    std::string text_;
    std::size_t pos_ = 0;
};

} // namespace

FormulaValue evaluateFormula(const std::string &formula)
{
    if (formula.empty() || formula.front() != '=')
        return std::string("#NAME?");
    try {
        const double value = Parser(formula.substr(1)).parseAll();
        if (!std::isfinite(value))
            return std::string("#NUM!");
        return value;
    } catch (const DivideByZero &) {
        return std::string("#DIV/0!");
    } catch (const Unsupported &) {
        return std::string("#NAME?");
    }
}

} // namespace sheetsemu
