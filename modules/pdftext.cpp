// The text layer of a PDF that Qt wrote, mended so that reading it back gives the Thai text that was
// printed. Qt maps each glyph back to the first code point that reaches it in the font, and the Thai
// fonts reach their shifted tone marks and vowels (the marks moved lower or to the left, chosen by
// the font's own substitutions) only through private-use code points (U+F700-U+F71A), and the space
// through the tab. The shaper also draws SARA AM as NIKHAHIT before any tone mark, then SARA AA, and a
// tone mark before the vowel below its letter. So:
//  - each font's ToUnicode map is written anew with those glyphs mapped to their real characters;
//  - each word that holds a Thai mark is marked with the text it stands for (/ActualText), as typed
//    (SARA AM whole after its tone mark, the marks in their canonical order), so that a reader takes
//    the word as typed and does not break it where a mark sits left of its letter's end.
// Only the text layer changes: the drawing operators and the fonts stay as they were. Qt has no way
// to write /ActualText itself, and a font without the shifted glyphs would print otherwise.
#include <QByteArray>

#define POINTERHOLDER_TRANSITION 4
#include <exception>
#include <map>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>
#include <utility>
#include <vector>

namespace {

using Text = std::u16string;
using CidText = std::map<unsigned, Text>;  // a font's ToUnicode map: glyph code -> text

// The characters the Thai fonts' private-use glyphs are shifted forms of (U+F700 on).
constexpr char16_t kShifted[] = {
    0x0E10, 0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C,  // F700-F709
    0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E0D, 0x0E31, 0x0E4D, 0x0E47, 0x0E48,  // F70A-F713
    0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E38, 0x0E39, 0x0E3A,                          // F714-F71A
};

char16_t realCharacter(char16_t c) {
    if (c >= 0xF700 && c < 0xF700 + sizeof kShifted / sizeof kShifted[0]) return kShifted[c - 0xF700];
    // A glyph first reached by a control character is the space's (the fonts map the tab to it).
    if (c >= 0x01 && c < 0x20) return u' ';
    return c;
}

bool isThaiMark(char16_t c) {
    return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
}

// --- ToUnicode maps ---

struct CMapToken {
    enum Kind { Hex, Open, Close, Word } kind;
    std::string value;  // bytes of a hex string, or the word
};

std::vector<CMapToken> cmapTokens(const std::string &s) {
    std::vector<CMapToken> out;
    size_t i = 0;
    const auto hexValue = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '%') {
            while (i < s.size() && s[i] != '\n' && s[i] != '\r') ++i;
        } else if (c == '<' && i + 1 < s.size() && s[i + 1] == '<') {
            out.push_back({CMapToken::Word, "<<"});
            i += 2;
        } else if (c == '>' && i + 1 < s.size() && s[i + 1] == '>') {
            out.push_back({CMapToken::Word, ">>"});
            i += 2;
        } else if (c == '<') {
            std::string bytes;
            int high = -1;
            for (++i; i < s.size() && s[i] != '>'; ++i) {
                const int v = hexValue(s[i]);
                if (v < 0) continue;  // white space inside the string
                if (high < 0) {
                    high = v;
                } else {
                    bytes.push_back(char(high * 16 + v));
                    high = -1;
                }
            }
            if (high >= 0) bytes.push_back(char(high * 16));
            ++i;
            out.push_back({CMapToken::Hex, bytes});
        } else if (c == '[') {
            out.push_back({CMapToken::Open, {}});
            ++i;
        } else if (c == ']') {
            out.push_back({CMapToken::Close, {}});
            ++i;
        } else if (c == '(') {  // a literal string (the registry's names): skipped whole
            int depth = 0;
            for (; i < s.size(); ++i) {
                if (s[i] == '\\') {
                    ++i;
                    continue;
                }
                if (s[i] == '(') ++depth;
                if (s[i] == ')' && --depth == 0) break;
            }
            ++i;
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0') {
            ++i;
        } else {
            const size_t start = i;
            while (i < s.size() && std::string(" \n\r\t\f\0<>[]()/%", 14).find(s[i]) == std::string::npos)
                ++i;
            if (i == start) ++i;  // a lone delimiter such as '/'
            out.push_back({CMapToken::Word, s.substr(start, i - start)});
        }
    }
    return out;
}

unsigned codeOf(const std::string &bytes) {
    unsigned v = 0;
    for (const char b : bytes) v = (v << 8) | static_cast<unsigned char>(b);
    return v;
}

Text utf16(const std::string &bytes) {
    Text t;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        t.push_back(
            char16_t((static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1])));
    return t;
}

// The glyph codes and their texts of a ToUnicode map (bfchar and bfrange entries); the width of
// its codes in bytes goes to `codeBytes`.
CidText readCMap(const std::string &cmap, int *codeBytes) {
    CidText map;
    const std::vector<CMapToken> t = cmapTokens(cmap);
    enum { None, Char, Range, Space } section = None;
    *codeBytes = 2;
    for (size_t i = 0; i < t.size();) {
        if (t[i].kind == CMapToken::Word) {
            const std::string &w = t[i].value;
            if (w == "beginbfchar")
                section = Char;
            else if (w == "beginbfrange")
                section = Range;
            else if (w == "begincodespacerange")
                section = Space;
            else if (w == "endbfchar" || w == "endbfrange" || w == "endcodespacerange")
                section = None;
            ++i;
            continue;
        }
        if (section == Space && t[i].kind == CMapToken::Hex) {
            *codeBytes = int(t[i].value.size());
            i += 2;
        } else if (section == Char && i + 1 < t.size() && t[i].kind == CMapToken::Hex &&
                   t[i + 1].kind == CMapToken::Hex) {
            map[codeOf(t[i].value)] = utf16(t[i + 1].value);
            i += 2;
        } else if (section == Range && i + 2 < t.size() && t[i].kind == CMapToken::Hex &&
                   t[i + 1].kind == CMapToken::Hex) {
            const unsigned lo = codeOf(t[i].value), hi = codeOf(t[i + 1].value);
            i += 2;
            if (t[i].kind == CMapToken::Hex) {
                Text first = utf16(t[i].value);
                for (unsigned code = lo; code <= hi && code - lo < 0x10000 && !first.empty(); ++code) {
                    Text text = first;
                    text.back() = char16_t(text.back() + (code - lo));
                    map[code] = text;
                }
                ++i;
            } else if (t[i].kind == CMapToken::Open) {
                ++i;
                for (unsigned code = lo; i < t.size() && t[i].kind == CMapToken::Hex; ++i, ++code)
                    if (code <= hi) map[code] = utf16(t[i].value);
                if (i < t.size() && t[i].kind == CMapToken::Close) ++i;
            }
        } else {
            ++i;
        }
    }
    return map;
}

std::string hex(unsigned value, int bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (int i = bytes * 2 - 1; i >= 0; --i) out.push_back(digits[(value >> (i * 4)) & 0xF]);
    return out;
}

std::string hexText(const Text &text) {
    std::string out;
    for (const char16_t c : text) out += hex(c, 2);
    return out;
}

std::string writeCMap(const CidText &map, int codeBytes) {
    std::string out =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<" +
        hex(0, codeBytes) + "> <" +
        hex(codeBytes >= 4 ? 0xFFFFFFFFu : (1u << (8 * codeBytes)) - 1, codeBytes) + ">\nendcodespacerange\n";
    auto it = map.begin();
    while (it != map.end()) {
        size_t n = 0;
        std::string block;
        for (; it != map.end() && n < 100; ++it, ++n)  // at most 100 entries a block
            block += "<" + hex(it->first, codeBytes) + "> <" + hexText(it->second) + ">\n";
        out += std::to_string(n) + " beginbfchar\n" + block + "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

// --- words of the page contents ---

// Thai marks' canonical combining classes (zero for the others).
int combiningClass(char16_t c) {
    if (c == 0x0E38 || c == 0x0E39) return 103;
    if (c == 0x0E3A) return 9;
    if (c >= 0x0E48 && c <= 0x0E4B) return 107;
    return 0;
}

// The text of glyphs in the order the shaper draws them, as it is typed: SARA AM (drawn as NIKHAHIT
// before any tone mark, then SARA AA) whole after its tone mark, and the marks of a letter in their
// canonical order (a vowel below before a tone mark, which the fonts draw first).
Text asTyped(const Text &drawn) {
    Text out;
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] == 0x0E4D) {
            size_t j = i + 1;
            while (j < drawn.size() && drawn[j] >= 0x0E48 && drawn[j] <= 0x0E4B) ++j;
            if (j < drawn.size() && drawn[j] == 0x0E32) {
                out.append(drawn, i + 1, j - i - 1);
                out.push_back(0x0E33);
                i = j;
                continue;
            }
        }
        out.push_back(drawn[i]);
    }
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i;
             j > 0 && combiningClass(out[j]) != 0 && combiningClass(out[j - 1]) > combiningClass(out[j]); --j)
            std::swap(out[j - 1], out[j]);
    return out;
}

struct PageFont {
    CidText text;
    int codeBytes = 2;
};

// The page's contents with each word (a run of glyphs shown one by one, Qt's "x y Td <code> Tj", up
// to a space) that holds a Thai mark marked with its text; every operator is passed on as it is.
// Contents this does not read (an inline image) are left whole: `ok` is then false.
class WordMarker {
public:
    explicit WordMarker(const std::map<std::string, const PageFont *> &fonts) : fonts_(fonts) {}

    std::string run(const std::string &in, bool *ok) {
        in_ = &in;
        out_.clear();
        out_.reserve(in.size() + in.size() / 4);
        size_t opStart = 0;
        size_t i = 0;
        while (i < in.size()) {
            const char c = in[i];
            if (isSpace(c)) {
                ++i;
            } else if (c == '%') {
                while (i < in.size() && in[i] != '\n' && in[i] != '\r') ++i;
            } else if (c == '(') {
                std::string value;
                i = literalString(i, &value);
                operands_.push_back({Operand::String, std::move(value)});
            } else if (c == '<' && i + 1 < in.size() && in[i + 1] == '<') {
                operands_.push_back({Operand::Other, {}});
                i += 2;
            } else if (c == '>' && i + 1 < in.size() && in[i + 1] == '>') {
                operands_.push_back({Operand::Other, {}});
                i += 2;
            } else if (c == '<') {
                std::string value;
                i = hexString(i, &value);
                operands_.push_back({Operand::String, std::move(value)});
            } else if (c == '[' || c == ']' || c == '{' || c == '}') {
                operands_.push_back({Operand::Other, {}});
                ++i;
            } else {
                const size_t begin = i;
                if (c == '/') ++i;
                while (i < in.size() && !isSpace(in[i]) && !isDelimiter(in[i])) ++i;
                if (i == begin) ++i;  // a stray delimiter
                const std::string word = in.substr(begin, i - begin);
                if (c == '/') {
                    operands_.push_back({Operand::Name, word});
                } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || word == "true" ||
                           word == "false" || word == "null") {
                    operands_.push_back({Operand::Number, {}});
                } else {
                    if (word == "BI") {  // inline image data is not read here
                        *ok = false;
                        return in;
                    }
                    operation(word, in.substr(opStart, i - opStart));
                    operands_.clear();
                    opStart = i;
                }
            }
        }
        endWord();
        out_ += moves_ + in.substr(std::min(opStart, in.size()));
        moves_.clear();
        *ok = true;
        return std::move(out_);
    }

private:
    struct Operand {
        enum Kind { Number, Name, String, Other } kind;
        std::string value;  // a name with its slash, a string's bytes
    };

    static bool isSpace(char c) {
        return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
    }
    static bool isDelimiter(char c) {
        return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
               c == '/' || c == '%';
    }

    size_t literalString(size_t i, std::string *value) const {
        const std::string &in = *in_;
        int depth = 0;
        for (; i < in.size(); ++i) {
            const char c = in[i];
            if (c == '\\' && i + 1 < in.size()) {
                const char e = in[++i];
                if (e >= '0' && e <= '7') {
                    int v = 0, n = 0;
                    for (; n < 3 && i < in.size() && in[i] >= '0' && in[i] <= '7'; ++n, ++i)
                        v = v * 8 + (in[i] - '0');
                    --i;
                    value->push_back(char(v));
                } else if (e == 'n') {
                    value->push_back('\n');
                } else if (e == 'r') {
                    value->push_back('\r');
                } else if (e == 't') {
                    value->push_back('\t');
                } else if (e == 'b') {
                    value->push_back('\b');
                } else if (e == 'f') {
                    value->push_back('\f');
                } else if (e != '\n' && e != '\r') {
                    value->push_back(e);
                }
                continue;
            }
            if (c == '(' && depth++ == 0) continue;
            if (c == ')' && --depth == 0) return i + 1;
            value->push_back(c);
        }
        return i;
    }

    size_t hexString(size_t i, std::string *value) const {
        const std::string &in = *in_;
        int high = -1;
        for (++i; i < in.size() && in[i] != '>'; ++i) {
            const char c = in[i];
            const int v = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (v < 0) continue;
            if (high < 0) {
                high = v;
            } else {
                value->push_back(char(high * 16 + v));
                high = -1;
            }
        }
        if (high >= 0) value->push_back(char(high * 16));
        return i + 1;
    }

    void operation(const std::string &op, const std::string &raw) {
        if (op == "Td" && operands_.size() == 2 && depth_ == 0) {
            moves_ += raw;  // belongs to the glyph it places
            return;
        }
        if (op == "Tj" && operands_.size() == 1 && operands_[0].kind == Operand::String && depth_ == 0 &&
            font_) {
            const Text text = textOf(operands_[0].value);
            if (text.empty() || text == u" ") {
                endWord();
                out_ += moves_ + raw;
            } else {
                word_ += moves_ + raw;
                wordText_ += text;
            }
            moves_.clear();
            return;
        }
        endWord();
        out_ += moves_ + raw;
        moves_.clear();
        if (op == "BDC" || op == "BMC") ++depth_;
        if (op == "EMC" && depth_ > 0) --depth_;
        if (op == "Tf" && operands_.size() == 2 && operands_[0].kind == Operand::Name) {
            const auto it = fonts_.find(operands_[0].value);
            font_ = it == fonts_.end() ? nullptr : it->second;
        }
    }

    Text textOf(const std::string &codes) const {
        Text out;
        const size_t n = size_t(font_->codeBytes);
        for (size_t i = 0; i + n <= codes.size(); i += n) {
            const auto it = font_->text.find(codeOf(codes.substr(i, n)));
            if (it == font_->text.end()) return {};  // a glyph without text: left as it is
            out += it->second;
        }
        return out;
    }

    void endWord() {
        if (word_.empty()) return;
        bool marked = false;
        for (const char16_t c : wordText_) marked = marked || isThaiMark(c);
        if (marked)
            out_ += "\n/Span <</ActualText <FEFF" + hexText(asTyped(wordText_)) + ">>> BDC" + word_ + "\nEMC";
        else
            out_ += word_;
        word_.clear();
        wordText_.clear();
    }

    const std::map<std::string, const PageFont *> &fonts_;
    const std::string *in_ = nullptr;
    const PageFont *font_ = nullptr;
    std::vector<Operand> operands_;
    std::string out_;
    std::string moves_;  // Td operations waiting for the glyph they place
    std::string word_;   // the raw text of the word's operations
    Text wordText_;
    int depth_ = 0;  // marked content the writer made itself is left alone
};

class ToByteArray : public Pipeline {
public:
    explicit ToByteArray(QByteArray &out) : Pipeline("mended PDF", nullptr), out_(out) {}
    void write(unsigned char const *data, size_t len) override {
        out_.append(reinterpret_cast<const char *>(data), qsizetype(len));
    }
    void finish() override {}

private:
    QByteArray &out_;
};

}  // namespace

// The PDF with its text layer mended into `out`; false when qpdf could not read or write it.
// Nothing is thrown across the module's edge.
extern "C" Q_DECL_EXPORT bool varnel_pdf_thai_text(const QByteArray *pdf, QByteArray *out) {
    try {
        QPDF doc;
        doc.setSuppressWarnings(true);
        doc.processMemoryFile("report.pdf", pdf->constData(), size_t(pdf->size()));
        std::map<QPDFObjGen, PageFont> mended;  // by the ToUnicode stream, shared by the pages
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(doc).getAllPages()) {
            std::map<std::string, const PageFont *> fonts;
            QPDFObjectHandle resources = page.getAttribute("/Resources", false);
            QPDFObjectHandle fontDict =
                resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle();
            if (!fontDict.isDictionary()) continue;
            for (const std::string &name : fontDict.getKeys()) {
                QPDFObjectHandle toUnicode = fontDict.getKey(name).getKey("/ToUnicode");
                if (!toUnicode.isStream()) continue;
                auto found = mended.find(toUnicode.getObjGen());
                if (found == mended.end()) {
                    PageFont font;
                    const std::shared_ptr<Buffer> data = toUnicode.getStreamData(qpdf_dl_generalized);
                    font.text = readCMap(
                        std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize()),
                        &font.codeBytes);
                    for (auto &[code, text] : font.text)
                        for (char16_t &c : text) c = realCharacter(c);
                    toUnicode.replaceStreamData(writeCMap(font.text, font.codeBytes),
                                                QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
                    found = mended.emplace(toUnicode.getObjGen(), std::move(font)).first;
                }
                fonts[name] = &found->second;
            }
            if (fonts.empty()) continue;
            // The page's contents, whole (Qt writes one stream a page; an array is read as one).
            Pl_Buffer contents("page contents");
            page.pipeContents(&contents);
            const std::shared_ptr<Buffer> bytes = contents.getBufferSharedPointer();
            bool ok = false;
            std::string marked = WordMarker(fonts).run(
                std::string(reinterpret_cast<const char *>(bytes->getBuffer()), bytes->getSize()), &ok);
            if (ok) page.getObjectHandle().replaceKey("/Contents", doc.newStream(marked));
        }
        QPDFWriter w(doc);
        out->clear();
        out->reserve(pdf->size() + pdf->size() / 8 + 4096);
        ToByteArray sink(*out);
        w.setOutputPipeline(&sink);
        // Streams written as the PDF writer made them; those made here (unfiltered) are compressed.
        w.setDecodeLevel(qpdf_dl_none);
        w.setCompressStreams(true);
        w.setMinimumPDFVersion("1.5");  // /ActualText
        // The same pages give the same bytes.
        w.setDeterministicID(true);
        w.write();
        return true;
    } catch (const std::exception &) {
        out->clear();
        return false;
    }
}
