#include "eng/Label.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "eng/Director.h"
#include "eng/FileUtils.h"
#include "eng/ui/TextMetrics.h"

namespace eng {

std::u32string utf8ToCodePoints(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

namespace {
std::map<std::string, std::shared_ptr<const BMFontConfig>> g_fonts;
bool g_purgeRegistered = false;

std::string fieldOf(const std::string& line, const std::string& key) {
    const std::string k = " " + key + "=";
    auto p = (" " + line).find(k);
    if (p == std::string::npos) return {};
    p += k.size() - 1;  // index into line (the leading space we added)
    std::string rest = line.substr(p);
    if (!rest.empty() && rest[0] == '"') {
        auto e = rest.find('"', 1);
        return rest.substr(1, e == std::string::npos ? std::string::npos : e - 1);
    }
    return rest.substr(0, rest.find(' '));
}
}  // namespace

std::shared_ptr<const BMFontConfig> Label::loadBMFont(const std::string& fntFile) {
    auto it = g_fonts.find(fntFile);
    if (it != g_fonts.end()) return it->second;
    const std::string text = FileUtils::getInstance()->getStringFromFile(fntFile);
    if (text.empty()) return nullptr;
    auto cfg = std::make_shared<BMFontConfig>();
    std::istringstream in(text);
    std::string line;
    bool sawCommon = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("common ", 0) == 0) {
            cfg->lineHeight = std::atoi(fieldOf(line, "lineHeight").c_str());
            cfg->base = std::atoi(fieldOf(line, "base").c_str());
            sawCommon = true;
        } else if (line.rfind("page ", 0) == 0) {
            cfg->pageFile = fieldOf(line, "file");
        } else if (line.rfind("char ", 0) == 0) {
            const long id = std::atol(fieldOf(line, "id").c_str());
            if (id >= 0)
                cfg->advances[static_cast<uint32_t>(id)] = std::atoi(fieldOf(line, "xadvance").c_str());
        }
    }
    if (!sawCommon) return nullptr;
    if (!g_purgeRegistered) {
        g_purgeRegistered = true;
        Director::getInstance()->addPurgeHandler([] { Label::purgeBMFontCache(); });
    }
    g_fonts[fntFile] = cfg;
    return cfg;
}

void Label::purgeBMFontCache() {
    g_fonts.clear();
}

Label* Label::create() {
    return createWithInit(new Label());
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* l = create();
    l->kind_ = Kind::TTF;
    l->font_ = fontFile;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = h;
    l->vAlign_ = v;
    l->setString(text);
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
    Label* l = createWithTTF(text, font, fontSize, dimensions, h, v);
    l->kind_ = Kind::SYSTEM;
    return l;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment h,
                               int maxLineWidth) {
    auto cfg = loadBMFont(fntFile);
    if (!cfg) return nullptr;
    Label* l = create();
    l->kind_ = Kind::BMFONT;
    l->font_ = fntFile;
    l->bmfont_ = cfg;
    l->bmMetrics_ = ui::loadBitmapFont(fntFile);
    l->fontSize_ = float(cfg->lineHeight);
    l->hAlign_ = h;
    l->maxLineWidth_ = float(maxLineWidth);
    l->setString(text);
    return l;
}

void Label::setString(const std::string& text) {
    text_ = text;
    relayout();
}

void Label::setFontSize(float s) {
    fontSize_ = s;
    relayout();
}

void Label::enableOutline(const Color4B& color, int width) {
    effectColor_ = color;
    outlineSize_ = width > 0 ? width : 0;
    relayout();
}

void Label::enableShadow(const Color4B& color, const Size&) {
    shadow_ = true;
    effectColor_ = color;
}

void Label::setDimensions(float w, float h) {
    dimensions_ = Size(w, h);
    relayout();
}

void Label::setMaxLineWidth(float w) {
    maxLineWidth_ = w;
    relayout();
}

float Label::getLineHeight() const {
    if (lineHeight_ > 0.f) return lineHeight_;
    if (bmfont_) return float(bmfont_->lineHeight);
    return fontSize_;
}

void Label::relayout() {
    Size s = bmfont_ ? ui::bitmapTextSize(*bmMetrics_, text_) : ui::ttfTextSize(text_, fontSize_);
    if (dimensions_.width > 0.f) s.width = dimensions_.width;
    if (dimensions_.height > 0.f) s.height = dimensions_.height;
    setContentSize(s);
}

}  // namespace eng
