/*
 * Builds a SkeletonData from JSON text that cJSON has parsed into a tree. Small helpers fetch
 * typed values and throw Failure when a value has the wrong kind; Reader walks the tree with them
 * and fills the data. Bones are read first, then slots, skins, events and animations, because
 * later sections name entries of earlier ones and the names are resolved during the read.
 * readSkeletonJson catches a Failure and turns it into a null result with a message, so a caller
 * gets a finished skeleton or none.
 */
#include "eng/spine/SkeletonJson.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "eng/ResourceName.h"

namespace eng::spine {

namespace {

// Thrown from any depth of the read to abandon it; readSkeletonJson copies the text into the
// caller's error string.
struct Failure {
    std::string why;
};

// Owns the parsed tree, so it is freed on the normal return and when a Failure unwinds.
// cJSON_Delete accepts the null left by a failed parse.
struct JsonDoc {
    cJSON* root = nullptr;
    ~JsonDoc() { cJSON_Delete(root); }
};

// Null or a non-object gives null instead of an error, which lets the typed helpers treat "no such
// parent" like "no such key".
const cJSON* member(const cJSON* obj, const char* key) {
    return obj && cJSON_IsObject(obj) ? cJSON_GetObjectItemCaseSensitive(obj, key) : nullptr;
}

// A missing key and a JSON null both give the fallback. A present value of another kind, even the
// string "5", is an error rather than a silent default.
float number(const cJSON* obj, const char* key, float fallback) {
    const cJSON* v = member(obj, key);
    if (!v || cJSON_IsNull(v)) return fallback;
    if (!cJSON_IsNumber(v)) throw Failure{std::string("\"") + key + "\" is not a number"};
    if (!std::isfinite(v->valuedouble)) throw Failure{std::string("\"") + key + "\" is not finite"};
    return static_cast<float>(v->valuedouble);
}

// Reads through number(), so a fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
int integer(const cJSON* obj, const char* key, int fallback) {
    float f = number(obj, key, static_cast<float>(fallback));
    // 2147483520 is the largest float below 2^31. Anything beyond it would not fit the int, and
    // that conversion is undefined, so the test must come before the cast.
    if (f > 2147483520.f || f < -2147483520.f) throw Failure{std::string("\"") + key + "\" out of range"};
    return static_cast<int>(f);
}

// Accepts just true and false; 0 and 1 are refused as the wrong kind.
bool boolean(const cJSON* obj, const char* key, bool fallback) {
    const cJSON* v = member(obj, key);
    if (!v || cJSON_IsNull(v)) return fallback;
    if (!cJSON_IsBool(v)) throw Failure{std::string("\"") + key + "\" is not a boolean"};
    return cJSON_IsTrue(v);
}

// Missing or null -> fallback; anything but a string is an error.
std::string text(const cJSON* obj, const char* key, const std::string& fallback = "") {
    const cJSON* v = member(obj, key);
    if (!v || cJSON_IsNull(v)) return fallback;
    if (!cJSON_IsString(v)) throw Failure{std::string("\"") + key + "\" is not a string"};
    return v->valuestring;
}

// Stricter than the scalar helpers: a JSON null here is an error, and null is returned just for a
// missing key.
const cJSON* objectMember(const cJSON* obj, const char* key) {
    const cJSON* v = member(obj, key);
    if (v && !cJSON_IsObject(v)) throw Failure{std::string("\"") + key + "\" is not an object"};
    return v;
}

// Same rule as objectMember: missing gives null, while a JSON null or any other kind throws.
const cJSON* arrayMember(const cJSON* obj, const char* key) {
    const cJSON* v = member(obj, key);
    if (v && !cJSON_IsArray(v)) throw Failure{std::string("\"") + key + "\" is not an array"};
    return v;
}

// Returns 0 to 15, or -1 for a character that is not a hex digit, which color() turns into a
// Failure.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads "rrggbb" or "rrggbbaa". A missing or empty value leaves the default Color.
Color color(const cJSON* obj, const char* key) {
    Color c;
    const std::string hex = text(obj, key);
    if (hex.empty()) return c;
    if (hex.size() != 8 && hex.size() != 6) throw Failure{"bad colour " + hex};
    // Six digits fill three parts, so alpha keeps its 1. For example "ff8000" gives 255/255 = 1,
    // 128/255 = about 0.502, 0 and alpha 1.
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) throw Failure{"bad colour " + hex};
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    c.r = parts[0];
    c.g = parts[1];
    c.b = parts[2];
    c.a = parts[3];
    return c;
}

// Describes how a key blends toward the next one. No "curve" member leaves the value-initialised
// Curve, the same result as an unknown name.
Curve curve(const cJSON* key) {
    Curve c{};
    const cJSON* v = member(key, "curve");
    if (!v || cJSON_IsNull(v)) return c;
    if (cJSON_IsString(v)) {
        if (std::strcmp(v->valuestring, "stepped") == 0) c.kind = Curve::Stepped;
        return c;  // "linear" or unknown names: linear
    }
    // The exact size matters: the loop below writes p[i] with no bound of its own, so a fifth
    // element would run past the array.
    if (!cJSON_IsArray(v) || cJSON_GetArraySize(v) != 4) throw Failure{"bad curve"};
    float p[4];
    int i = 0;
    for (const cJSON* n = v->child; n; n = n->next, ++i) {
        if (!cJSON_IsNumber(n) || !std::isfinite(n->valuedouble)) throw Failure{"bad curve"};
        p[i] = static_cast<float>(n->valuedouble);
    }
    // The first and third values are clamped to 0..1 while the second and fourth pass unchanged,
    // so the curve may overshoot: [1.2, 0, 0.5, 1.4] becomes (1, 0, 0.5, 1.4).
    return Curve::bezier(std::clamp(p[0], 0.f, 1.f), p[1], std::clamp(p[2], 0.f, 1.f), p[3]);
}

// Holds the state of one read. The section readers append to the SkeletonData behind data_, and
// they rely on read() having set that pointer.
class Reader {
  public:
    Reader(std::shared_ptr<const Atlas> atlas, float scale) : atlas_(std::move(atlas)), scale_(scale) {}

    std::shared_ptr<SkeletonData> read(const cJSON* root) {
        if (!cJSON_IsObject(root)) throw Failure{"the document is not an object"};
        auto data = std::make_shared<SkeletonData>();
        data->atlas = atlas_;
        // A plain pointer beside the local owner. If a section throws, the owner drops the
        // half-built data, and the pointer must not be used after that.
        data_ = data.get();
        if (const cJSON* sk = objectMember(root, "skeleton")) {
            data->hash = text(sk, "hash");
            data->version = text(sk, "spine");
            data->width = number(sk, "width", 0);
            data->height = number(sk, "height", 0);
        }
        // The order of these calls is required: slots look up bones, skins look up slots, and
        // animations look up bones, slots and events. Swapping two dependent calls would make
        // valid names fail as not found.
        readBones(arrayMember(root, "bones"));
        readSlots(arrayMember(root, "slots"));
        readSkins(objectMember(root, "skins"));
        readEvents(objectMember(root, "events"));
        if (const cJSON* anims = objectMember(root, "animations")) {
            for (const cJSON* a = anims->child; a; a = a->next) readAnimation(a);
        }
        return data;
    }

  private:
    // Requires at least one bone. A parent must stand before its children in the file, so
    // parentIndex is always smaller than the bone's own index and the hierarchy cannot form a
    // loop.
    void readBones(const cJSON* bones) {
        if (!bones || cJSON_GetArraySize(bones) == 0) throw Failure{"no bones"};
        for (const cJSON* b = bones->child; b; b = b->next) {
            if (!cJSON_IsObject(b)) throw Failure{"a bone is not an object"};
            BoneData bd;
            bd.name = text(b, "name");
            if (bd.name.empty()) throw Failure{"a bone without a name"};
            const std::string parent = text(b, "parent");
            if (!parent.empty()) {
                // The lookup runs before this bone is appended, so a bone cannot find itself as
                // its parent.
                bd.parentIndex = data_->findBoneIndex(parent);
                if (bd.parentIndex < 0) throw Failure{"parent bone not found: " + parent};
            } else if (!data_->bones.empty()) {
                // The first bone is the single root; a second one without a parent would start a
                // separate tree and is refused.
                throw Failure{"only the first bone may lack a parent: " + bd.name};
            }
            // Scale applies to lengths and positions. Rotation and the scale factors are left
            // alone, since they do not depend on the unit of length.
            bd.length = number(b, "length", 0) * scale_;
            bd.x = number(b, "x", 0) * scale_;
            bd.y = number(b, "y", 0) * scale_;
            bd.rotation = number(b, "rotation", 0);
            bd.scaleX = number(b, "scaleX", 1);
            bd.scaleY = number(b, "scaleY", 1);
            bd.inheritScale = boolean(b, "inheritScale", true);
            bd.inheritRotation = boolean(b, "inheritRotation", true);
            data_->bones.push_back(std::move(bd));
        }
    }

    // A skeleton may have no slots at all, but a slot that is present needs a name and a bone that
    // was already read. The order of the array becomes the slot index used by skins, timelines and
    // draw order.
    void readSlots(const cJSON* slots) {
        if (!slots) return;
        for (const cJSON* s = slots->child; s; s = s->next) {
            if (!cJSON_IsObject(s)) throw Failure{"a slot is not an object"};
            SlotData sd;
            sd.name = text(s, "name");
            if (sd.name.empty()) throw Failure{"a slot without a name"};
            const std::string bone = text(s, "bone");
            sd.boneIndex = data_->findBoneIndex(bone);
            if (sd.boneIndex < 0) throw Failure{"slot bone not found: " + bone};
            sd.color = color(s, "color");
            sd.attachmentName = text(s, "attachment");
            // Two spellings are accepted, a boolean "additive" or the blend name. If the boolean
            // is true, "blend" is not looked at, not even for its kind.
            sd.additiveBlending = boolean(s, "additive", false) || text(s, "blend") == "additive";
            data_->slots.push_back(std::move(sd));
        }
    }

    // Three levels of nested objects: skin name, then slot name, then attachment key. Each slot
    // name must match one from readSlots.
    void readSkins(const cJSON* skins) {
        if (!skins) return;
        for (const cJSON* sk = skins->child; sk; sk = sk->next) {
            if (!cJSON_IsObject(sk)) throw Failure{"a skin is not an object"};
            auto skin = std::make_unique<Skin>(sk->string ? sk->string : "");
            for (const cJSON* slot = sk->child; slot; slot = slot->next) {
                if (!cJSON_IsObject(slot)) throw Failure{"a skin slot is not an object"};
                const int slotIndex = data_->findSlotIndex(slot->string ? slot->string : "");
                if (slotIndex < 0) throw Failure{std::string("skin slot not found: ") + slot->string};
                for (const cJSON* att = slot->child; att; att = att->next) {
                    const std::string key = att->string ? att->string : "";
                    // The attachment is stored under its key in the skin, which may differ from
                    // its own name. A null result means a kind that is not read, and it is left
                    // out without an error.
                    if (auto a = readAttachment(att, key)) skin->addAttachment(slotIndex, key, std::move(a));
                }
            }
            // Must come before the move below, which empties the local pointer. The Skin itself
            // stays at its heap address, so defaultSkin remains valid. With two skins called
            // "default", the first one wins.
            if (!data_->defaultSkin && skin->getName() == "default") data_->defaultSkin = skin.get();
            data_->skins.push_back(std::move(skin));
        }
    }

    // Returns null for a kind that is not read and throws for a broken one. Names fall back in a
    // chain: the path defaults to the name, and the name to the key. Key "head" with name
    // "head-red" and no path looks up "head-red" in the atlas.
    std::unique_ptr<Attachment> readAttachment(const cJSON* map, const std::string& key) {
        if (!cJSON_IsObject(map)) throw Failure{"an attachment is not an object: " + key};
        const std::string name = text(map, "name", key);
        const std::string type = text(map, "type", "region");
        if (type == "region") {
            auto region = std::make_unique<RegionAttachment>(name);
            region->path = text(map, "path", name);
            region->x = number(map, "x", 0) * scale_;
            region->y = number(map, "y", 0) * scale_;
            region->scaleX = number(map, "scaleX", 1);
            region->scaleY = number(map, "scaleY", 1);
            region->rotation = number(map, "rotation", 0);
            region->width = number(map, "width", 32) * scale_;
            region->height = number(map, "height", 32) * scale_;
            region->color = color(map, "color");
            // With no atlas the lookup counts as not found, so a skeleton with region attachments
            // cannot be read without one.
            const AtlasRegion* r = atlas_ ? atlas_->findRegion(region->path) : nullptr;
            if (!r) throw Failure{"region not found in atlas: " + region->path};
            // Keep this order: placement and size first, then the region, then updateOffset, which
            // takes no arguments and so can work just from what the attachment already holds.
            region->setRegion(*r);
            region->updateOffset();
            return region;
        }
        if (type == "boundingbox") {
            auto box = std::make_unique<BoundingBoxAttachment>(name);
            const cJSON* verts = arrayMember(map, "vertices");
            if (verts) {
                for (const cJSON* n = verts->child; n; n = n->next) {
                    if (!cJSON_IsNumber(n) || !std::isfinite(n->valuedouble)) throw Failure{"bad vertex"};
                    box->vertices.push_back(static_cast<float>(n->valuedouble) * scale_);
                }
            }
            // Vertices are a flat x, y, x, y list, so an odd count leaves a point without its y. A
            // box with no vertices is accepted.
            if (box->vertices.size() % 2) throw Failure{"odd vertex count in " + name};
            return box;
        }
        return nullptr;  // meshes and other kinds are not used here
    }

    // Stores the event definitions. Their values serve as defaults for the event keys that
    // readAnimation meets later.
    void readEvents(const cJSON* events) {
        if (!events) return;
        for (const cJSON* e = events->child; e; e = e->next) {
            if (!cJSON_IsObject(e)) throw Failure{"an event is not an object"};
            // Allocated one by one because Event keeps a plain pointer to its EventData; growth of
            // the vector moves the owners, not the objects.
            auto ed = std::make_unique<EventData>();
            ed->name = e->string ? e->string : "";
            ed->intValue = integer(e, "int", 0);
            ed->floatValue = number(e, "float", 0);
            ed->stringValue = text(e, "string");
            data_->events.push_back(std::move(ed));
        }
    }

    // Sorts a timeline by time and raises the duration to its last key. Keys with equal times keep
    // their file order. The duration starts at 0 and only grows here, so timelines ending at 0.5
    // and 1.25 give 1.25.
    template <class Keys>
    void sortKeys(Keys& keys, float& duration) {
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
        if (!keys.empty()) duration = std::max(duration, keys.back().time);
    }

    // Collects the timelines in a local Animation and hands it to the data at the very end. A name
    // that matches no bone, slot or event refuses the whole document.
    void readAnimation(const cJSON* map) {
        if (!cJSON_IsObject(map)) throw Failure{"an animation is not an object"};
        auto anim = std::make_unique<Animation>();
        anim->name = map->string ? map->string : "";
        float duration = 0;

        if (const cJSON* bones = objectMember(map, "bones")) {
            for (const cJSON* b = bones->child; b; b = b->next) {
                const int boneIndex = data_->findBoneIndex(b->string ? b->string : "");
                if (boneIndex < 0) throw Failure{std::string("animated bone not found: ") + b->string};
                if (!cJSON_IsObject(b)) throw Failure{"bad bone timelines"};
                for (const cJSON* tl = b->child; tl; tl = tl->next) {
                    BoneTimeline t;
                    t.boneIndex = boneIndex;
                    const std::string kind = tl->string ? tl->string : "";
                    if (kind == "rotate") {
                        t.type = BoneTimeline::Rotate;
                    } else if (kind == "translate") {
                        t.type = BoneTimeline::Translate;
                    } else if (kind == "scale") {
                        t.type = BoneTimeline::Scale;
                    } else {
                        continue;  // flips and later kinds are not read
                    }
                    // Tested after the kind, so a timeline of a skipped kind may have any shape.
                    if (!cJSON_IsArray(tl)) throw Failure{"a timeline is not an array"};
                    // A component missing from a key gets the neutral value: 1 for a scale, 0
                    // otherwise.
                    const float def = t.type == BoneTimeline::Scale ? 1.f : 0.f;
                    // Translations are positions and follow the import scale, but bone scales do
                    // not: at scale_ 0.5 a translate x of 40 becomes 20, and a scale x of 2 stays
                    // 2.
                    const float s = t.type == BoneTimeline::Translate ? scale_ : 1.f;
                    for (const cJSON* k = tl->child; k; k = k->next) {
                        if (!cJSON_IsObject(k)) throw Failure{"a key is not an object"};
                        BoneTimeline::Key key;
                        key.time = number(k, "time", 0);
                        if (t.type == BoneTimeline::Rotate) {
                            // A rotation has a single value, kept in x; y stays at its default.
                            key.x = number(k, "angle", 0);
                        } else {
                            key.x = number(k, "x", def) * s;
                            key.y = number(k, "y", def) * s;
                        }
                        key.curve = curve(k);
                        t.keys.push_back(key);
                    }
                    sortKeys(t.keys, duration);
                    anim->boneTimelines.push_back(std::move(t));
                }
            }
        }

        if (const cJSON* slots = objectMember(map, "slots")) {
            for (const cJSON* s = slots->child; s; s = s->next) {
                const int slotIndex = data_->findSlotIndex(s->string ? s->string : "");
                if (slotIndex < 0) throw Failure{std::string("animated slot not found: ") + s->string};
                if (!cJSON_IsObject(s)) throw Failure{"bad slot timelines"};
                if (const cJSON* att = arrayMember(s, "attachment")) {
                    SlotAttachmentTimeline t;
                    t.slotIndex = slotIndex;
                    for (const cJSON* k = att->child; k; k = k->next) {
                        if (!cJSON_IsObject(k)) throw Failure{"a key is not an object"};
                        // A missing or null name is kept as empty text rather than refused.
                        t.keys.push_back({number(k, "time", 0), text(k, "name")});
                    }
                    sortKeys(t.keys, duration);
                    anim->attachmentTimelines.push_back(std::move(t));
                }
                if (const cJSON* col = arrayMember(s, "color")) {
                    SlotColorTimeline t;
                    t.slotIndex = slotIndex;
                    for (const cJSON* k = col->child; k; k = k->next) {
                        if (!cJSON_IsObject(k)) throw Failure{"a key is not an object"};
                        t.keys.push_back({number(k, "time", 0), color(k, "color"), curve(k)});
                    }
                    sortKeys(t.keys, duration);
                    anim->colorTimelines.push_back(std::move(t));
                }
            }
        }

        if (const cJSON* events = arrayMember(map, "events")) {
            for (const cJSON* k = events->child; k; k = k->next) {
                if (!cJSON_IsObject(k)) throw Failure{"an event key is not an object"};
                const std::string name = text(k, "name");
                const EventData* ed = data_->findEvent(name);
                if (!ed) throw Failure{"event not found: " + name};
                Event e;
                e.data = ed;
                e.time = number(k, "time", 0);
                // Values absent from the key come from the event's definition: with a defined int
                // of 5, a key without "int" carries 5 and a key with "int": 0 carries 0.
                e.intValue = integer(k, "int", ed->intValue);
                e.floatValue = number(k, "float", ed->floatValue);
                e.stringValue = text(k, "string", ed->stringValue);
                anim->events.push_back(std::move(e));
            }
            sortKeys(anim->events, duration);
        }

        const cJSON* order = arrayMember(map, "drawOrder");
        // Two spellings of the member are accepted; the second is looked up just when the first is
        // absent.
        if (!order) order = arrayMember(map, "draworder");
        if (order) {
            const int n = static_cast<int>(data_->slots.size());
            for (const cJSON* k = order->child; k; k = k->next) {
                if (!cJSON_IsObject(k)) throw Failure{"a draw order key is not an object"};
                DrawOrderKey key;
                key.time = number(k, "time", 0);
                // Without "offsets" the order stays empty. An empty offsets array is different: it
                // yields the full list 0, 1, 2 and so on.
                if (const cJSON* offsets = arrayMember(k, "offsets")) key.order = drawOrderOf(offsets, n);
                anim->drawOrder.push_back(std::move(key));
            }
            sortKeys(anim->drawOrder, duration);
        }

        anim->duration = duration;
        data_->animations.push_back(std::move(anim));
    }

    // A draw order key lists slots that move by an offset; the others keep
    // their relative order in the remaining places.
    std::vector<int> drawOrderOf(const cJSON* offsets, int n) {
        // Indexed by draw position and holding slot indices; -1 marks a place not yet taken.
        std::vector<int> order(static_cast<size_t>(n), -1);
        std::vector<int> unchanged;
        int original = 0;
        for (const cJSON* o = offsets->child; o; o = o->next) {
            const std::string slot = text(o, "slot");
            const int index = data_->findSlotIndex(slot);
            if (index < 0) throw Failure{"draw order slot not found: " + slot};
            // Entries must rise by slot index. Without this test the loop below would step past
            // the index and not stop. A slot listed twice is caught here too, since original has
            // already moved beyond it.
            if (index < original) throw Failure{"draw order offsets out of slot order"};
            while (original != index) unchanged.push_back(original++);
            // At this point original equals the slot's index, so the offset counts from its normal
            // place. Two slots may not claim the same target.
            const int target = original + integer(o, "offset", 0);
            if (target < 0 || target >= n || order[static_cast<size_t>(target)] != -1) {
                throw Failure{"bad draw order offset"};
            }
            order[static_cast<size_t>(target)] = original++;
        }
        while (original < n) unchanged.push_back(original++);
        // Filled from the back, because unchanged gives up its last entry first. With four slots
        // and slot 0 moved by 2, order starts as -1, -1, 0, -1 and unchanged as 1, 2, 3; the
        // result is 1, 2, 0, 3. The free places match unchanged in number, so it cannot run out
        // early.
        for (int i = n - 1; i >= 0; --i) {
            if (order[static_cast<size_t>(i)] == -1) {
                order[static_cast<size_t>(i)] = unchanged.back();
                unchanged.pop_back();
            }
        }
        return order;
    }

    // Also shared with the resulting SkeletonData, so the atlas the regions came from lives at
    // least as long as the data.
    std::shared_ptr<const Atlas> atlas_;
    float scale_;
    SkeletonData* data_ = nullptr;
};

}  // namespace

// Returns null on bad syntax or bad content, with the reason in error if that is not null. A
// successful read leaves error untouched.
std::shared_ptr<SkeletonData> readSkeletonJson(std::string_view json, std::shared_ptr<const Atlas> atlas,
                                               float scale, std::string* error) {
    JsonDoc doc;
    // The length is passed along because a string_view need not end in a zero byte.
    doc.root = cJSON_ParseWithLength(json.data(), json.size());
    if (!doc.root) {
        if (error) *error = "not valid JSON";
        return nullptr;
    }
    try {
        return Reader(std::move(atlas), scale).read(doc.root);
    } catch (const Failure& f) {
        if (error) *error = f.why;
        return nullptr;
    }
}

// The file variant: a failed read returns before any parsing, and the same error pointer goes to
// both steps.
std::shared_ptr<SkeletonData> readSkeletonJsonFile(const std::string& path,
                                                   std::shared_ptr<const Atlas> atlas, float scale,
                                                   std::string* error) {
    std::string text;
    if (!readResourceText(path, "skeleton", text, error)) return nullptr;
    return readSkeletonJson(text, std::move(atlas), scale, error);
}

}  // namespace eng::spine
