/*
 * Splits a command line in one pass from left to right. Each turn of the loop consumes a blank, a
 * joined line break, a whole quoted section, an escaped character or a plain one. Pieces that
 * touch gather in one word, so a"b c"'d' becomes the single word ab cd, and only an unquoted blank
 * or the end of the line finishes it.
 */
#include "platform/CommandWords.h"

namespace pellucon {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Inside double quotes a backslash only escapes these; before anything else
// it stays as it is.
bool EscapableInDoubleQuotes(char c)
{
    return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

} // namespace

std::optional<std::vector<std::string>> SplitCommandWords(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;  // a quoted empty text is a word too
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        if (IsBlank(c)) {
            if (inWord)
                words.push_back(std::move(word));
            // A moved-from string has unspecified content, so it is emptied before reuse.
            word.clear();
            inWord = false;
            ++i;
            continue;
        }
        // Tested before inWord is set, so a joined line break standing between blanks does not
        // produce an empty word.
        if (c == '\\' && i + 1 < n && line[i + 1] == '\n') {
            i += 2;  // a backslash before a line break joins the lines
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            // Single quotes keep everything up to the next one, backslashes included.
            word.append(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else if (c == '"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt;
                const char d = line[i];
                if (d == '"') {
                    ++i;
                    break;
                }
                if (d == '\\' && i + 1 < n && EscapableInDoubleQuotes(line[i + 1])) {
                    // An escaped line break vanishes; the other escapable characters lose only
                    // their backslash.
                    if (line[i + 1] != '\n')
                        word.push_back(line[i + 1]);
                    i += 2;
                    continue;
                }
                word.push_back(d);
                ++i;
            }
        } else if (c == '\\') {
            if (i + 1 >= n)
                return std::nullopt;
            word.push_back(line[i + 1]);
            i += 2;
        } else {
            word.push_back(c);
            ++i;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

} // namespace pellucon
