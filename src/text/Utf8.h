#pragma once
// UTF-8 one character at a time: the one walk that every reader of UTF-8
// text in the program takes (the code pages, the escapes, the field check,
// the link paths).

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace pellucon {

// Decodes the character at text[i] into cp and answers its length in bytes;
// 0 when the bytes there are no well-formed character (overlong forms,
// surrogates and values above U+10FFFF included).
std::size_t DecodeUtf8Char(std::string_view text, std::size_t i, char32_t& cp);

void AppendUtf8(std::string& out, char32_t cp);

// Whether every byte is below 0x80: text that is the same in UTF-8 and in
// every code page the program reads.
bool IsAscii(std::string_view text);

bool IsValidUtf8(std::string_view text);

// One step of the walk: a well-formed character, or a single byte that
// starts none (wellFormed false, code 0).
struct TUtf8Char {
    std::string_view bytes;
    char32_t code = 0;
    bool wellFormed = false;
};

// The characters of text in order: for (const TUtf8Char& c : Utf8Chars(text)).
// A byte that starts no character is a step of its own, so the walk always
// moves on and covers every byte once.
class Utf8Chars {
public:
    explicit Utf8Chars(std::string_view text) : text_(text) {}

    class iterator {
    public:
        using value_type = TUtf8Char;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::input_iterator_tag;

        iterator() = default;
        iterator(std::string_view text, std::size_t at) : text_(text), at_(at) { Read(); }

        const TUtf8Char& operator*() const { return current_; }
        const TUtf8Char* operator->() const { return &current_; }
        iterator& operator++()
        {
            at_ += current_.bytes.size();
            Read();
            return *this;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }
        // Where the current character starts in the text.
        std::size_t offset() const { return at_; }

    private:
        void Read()
        {
            if (at_ >= text_.size()) {
                current_ = {};
                return;
            }
            char32_t cp = 0;
            const std::size_t length = DecodeUtf8Char(text_, at_, cp);
            current_ = length == 0 ? TUtf8Char{text_.substr(at_, 1), 0, false}
                                   : TUtf8Char{text_.substr(at_, length), cp, true};
        }

        std::string_view text_;
        std::size_t at_ = 0;
        TUtf8Char current_;
    };

    iterator begin() const { return iterator(text_, 0); }
    iterator end() const { return iterator(text_, text_.size()); }

private:
    std::string_view text_;
};

} // namespace pellucon
