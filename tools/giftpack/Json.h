/*
 * Writes JSON straight to a stream as the calls come in, keeping no document in memory. Keys,
 * values and opening brackets go through Separate, which uses a stack of open containers to decide
 * on commas and line breaks. The caller must pair each Begin with its End and put a Key before
 * each value in an object, since the nesting isn't checked.
 */
#pragma once
// A small streaming JSON writer for the subcommands' output: objects and
// arrays nest, commas are placed automatically, strings are UTF-8.

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace giftpack {

class TJson {
public:
    explicit TJson(std::ostream& out, bool pretty = true) : FOut(out), FPretty(pretty) {}

    TJson& BeginObject() {
        Open('{');
        return *this;
    }
    TJson& EndObject() {
        Close('}');
        return *this;
    }
    TJson& BeginArray() {
        Open('[');
        return *this;
    }
    TJson& EndArray() {
        Close(']');
        return *this;
    }

    // The key of the next value inside an object.
    TJson& Key(std::string_view k) {
        Separate();
        WriteString(k);
        FOut << (FPretty ? ": " : ":");
        // Tells the next Separate that the comma and line break were already written ahead of the
        // key.
        FAfterKey = true;
        return *this;
    }
    TJson& Value(std::string_view s) {
        Separate();
        WriteString(s);
        return *this;
    }
    // Without this overload a string literal would pick the bool one, as a pointer converts to
    // bool ahead of string_view, and print true.
    TJson& Value(const char* s) { return Value(std::string_view(s)); }
    TJson& Value(const std::string& s) { return Value(std::string_view(s)); }
    TJson& Value(bool b) {
        Separate();
        FOut << (b ? "true" : "false");
        return *this;
    }
    TJson& Value(double d) {
        Separate();
        char buf[40];
        // Seventeen significant digits are enough to read back the same double; 0.1 prints as
        // 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "%.17g", d);
        FOut << buf;
        return *this;
    }
    template <class T>
    requires std::is_integral_v<T> TJson& Value(T v) {
        Separate();
        // The plus sign promotes small types to int, so a uint8_t of 65 prints as 65 and not as
        // the letter A.
        FOut << +v;
        return *this;
    }
    TJson& Null() {
        Separate();
        FOut << "null";
        return *this;
    }

    template <class T>
    TJson& Field(std::string_view k, const T& v) {
        Key(k);
        return Value(v);
    }

    // Ends the document with a newline.
    void Finish() { FOut << '\n'; }

private:
    void Open(char c) {
        Separate();
        FOut << c;
        FFirst.push_back(true);
    }
    void Close(char c) {
        const bool empty = FFirst.back();
        // Popped before the line break so that the closing bracket is indented like the line that
        // opened it. An empty container closes at once, as {} or [].
        FFirst.pop_back();
        if (!empty) Newline();
        FOut << c;
    }
    void Separate() {
        if (FAfterKey) {
            FAfterKey = false;
            return;
        }
        // A value at the top level needs neither comma nor line break.
        if (FFirst.empty()) return;
        if (!FFirst.back()) FOut << ',';
        FFirst.back() = false;
        Newline();
    }
    void Newline() {
        if (!FPretty) return;
        FOut << '\n' << std::string(FFirst.size() * 2, ' ');
    }
    void WriteString(std::string_view s) {
        FOut << '"';
        for (unsigned char c : s) {
            switch (c) {
                case '"':
                    FOut << "\\\"";
                    break;
                case '\\':
                    FOut << "\\\\";
                    break;
                case '\n':
                    FOut << "\\n";
                    break;
                case '\r':
                    FOut << "\\r";
                    break;
                case '\t':
                    FOut << "\\t";
                    break;
                default:
                    if (c < 0x20) {
                        char buf[8];
                        std::snprintf(buf, sizeof buf, "\\u%04x", c);
                        FOut << buf;
                    } else {
                        FOut << static_cast<char>(c);
                    }
            }
        }
        FOut << '"';
    }

    std::ostream& FOut;
    bool FPretty;
    bool FAfterKey = false;
    // One entry for each open container, true until its first item is written; the number of
    // entries is the indentation depth.
    std::vector<bool> FFirst;
};

}  // namespace giftpack
