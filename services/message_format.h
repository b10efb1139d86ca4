// The formats of the program's messages, checked against their arguments
// when the program is compiled: "%s" takes a text, "%d" (or "%ld") a whole
// number of any width, "%%" is a percent sign. A conversion without its
// argument, an argument without its conversion, one of the other kind, or
// any other conversion does not compile; the error names which it was.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace message_format {

template <typename T>
constexpr bool IsText = std::is_convertible_v<const T&, std::string_view>;
template <typename T>
constexpr bool IsNumber = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>;

// What the compiler names where a format does not fit its arguments: they
// are not constexpr, so a check that reaches one is no constant.
inline void ConversionWithoutArgument() {}
inline void ArgumentWithoutConversion() {}
inline void NumberWhereTheFormatWantsText() {}
inline void TextWhereTheFormatWantsANumber() {}
inline void UnknownConversion() {}

}  // namespace message_format

template <typename... Args>
class MessageFormat {
    static_assert(((message_format::IsText<Args> || message_format::IsNumber<Args>) && ...),
                  "a message's argument is a text or a whole number");

public:
    // A literal (or a constant that names one) whose conversions fit Args.
    consteval MessageFormat(const char* text) : text_(text) { Check(text); }
    const char* text() const { return text_; }

private:
    static consteval void Check(std::string_view format) {
        constexpr std::array<bool, sizeof...(Args) + 1> wantsText = {message_format::IsText<Args>..., false};
        std::size_t used = 0;
        for (std::size_t i = 0; i < format.size(); ++i) {
            if (format[i] != '%') continue;
            char conversion = i + 1 < format.size() ? format[++i] : '\0';
            if (conversion == '%') continue;
            if (conversion == 'l' && i + 1 < format.size() && format[i + 1] == 'd') conversion = format[++i];
            if (conversion != 's' && conversion != 'd') message_format::UnknownConversion();
            if (used == sizeof...(Args)) message_format::ConversionWithoutArgument();
            if (conversion == 's' && !wantsText[used]) message_format::NumberWhereTheFormatWantsText();
            if (conversion == 'd' && wantsText[used]) message_format::TextWhereTheFormatWantsANumber();
            ++used;
        }
        if (used != sizeof...(Args)) message_format::ArgumentWithoutConversion();
    }

    const char* text_;
};

namespace message_format {

// A checked format filled with its pieces, one per conversion in order.
std::string Fill(const char* format, const std::string* pieces, std::size_t count);

template <typename T>
std::string Piece(const T& argument) {
    if constexpr (std::is_pointer_v<T>) {
        if (argument == nullptr) return {};
    }
    if constexpr (IsText<T>) return std::string(std::string_view(argument));
    else return std::to_string(argument);
}

}  // namespace message_format

// The format filled with the arguments: each text as it is (a "%" in it is
// never read), each number in decimal.
template <typename... Args>
std::string FillFormat(MessageFormat<std::type_identity_t<Args>...> format, const Args&... arguments) {
    const std::array<std::string, sizeof...(Args)> pieces = {message_format::Piece(arguments)...};
    return message_format::Fill(format.text(), pieces.data(), pieces.size());
}
