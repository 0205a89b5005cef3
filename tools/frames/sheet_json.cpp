// A sheet with its JSON data: each frame's rectangle, matched to a slot by its name or by the
// tag (meta.frameTags) it stands in. Read with nlohmann-json.
#include <nlohmann/json.hpp>

#include "tools/frames/frame_table.h"
#include "tools/frames/sheet.h"

namespace {

using Json = nlohmann::ordered_json;

// A whole-number field of obj, or false. A number past int64_t's range reads as its largest
// value, which every size check refuses.
bool Int(const Json& obj, const char* key, int64_t& v) {
    // The key is tested before obj[key], because the const operator[] of nlohmann-json must not be
    // given a missing key. A number written as 10.0 is a float and is refused too. v is left alone
    // on false.
    if (!obj.is_object() || !obj.contains(key) || !obj[key].is_number_integer()) return false;
    const Json& n = obj[key];
    // Converting 9223372036854775808 straight to int64_t would turn it negative, hence the test on
    // the unsigned value first.
    v = n.is_number_unsigned() && n.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : n.get<int64_t>();
    return true;
}

// Kept in 64 bits as the file gives them; they are narrowed to int only after the range checks in
// CutJson.
struct Rect {
    int64_t x = 0, y = 0, w = 0, h = 0;
};

// withPlace is false for a size alone, such as sourceSize, which has no x and y; those stay 0. On
// false, r may be partly filled.
bool ReadRect(const Json& obj, Rect& r, bool withPlace) {
    return (!withPlace || (Int(obj, "x", r.x) && Int(obj, "y", r.y))) && Int(obj, "w", r.w) && Int(obj, "h", r.h);
}

// Why obj is no rectangle {x, y, w, h} (without x and y unless withPlace): the first field that is
// missing or not a whole number, as the file gives it; empty when it is one.
std::string RectProblem(const Json& obj, bool withPlace) {
    if (!obj.is_object()) return "is " + obj.dump() + ", not an object {x, y, w, h}";
    // Goes through the fields in the order ReadRect does, so it names the field that made ReadRect
    // fail.
    for (const char* key : {"x", "y", "w", "h"}) {
        if (!withPlace && (key[0] == 'x' || key[0] == 'y')) continue;
        if (!obj.contains(key)) return std::string("has no \"") + key + "\"";
        if (!obj[key].is_number_integer()) {
            std::string given = obj[key].dump();
            // The value can be a whole nested object or a long string, so only its start goes into
            // the message.
            if (given.size() > 40) given = given.substr(0, 40) + "...";
            return std::string("has \"") + key + "\": " + given + ", not a whole number of pixels";
        }
    }
    return "";
}

std::string RectText(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + " × " + std::to_string(r.h);
}

// A run of frames, from and to both included and counted from 0 in document order.
struct Tag {
    std::string name;
    int64_t from, to;
};

// The name without folders and extension: "anim/hk01_05.png" gives "hk01_05".
std::string BaseName(const std::string& name) {
    // Folders go first, so a dot in a folder's name cuts nothing: "v1.2/hk01_05" gives "hk01_05".
    // A name whose only dot is its first character is kept whole.
    std::string s = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    const size_t dot = s.rfind('.');
    return dot == std::string::npos || dot == 0 ? s : s.substr(0, dot);
}

}  // namespace

// Reads the tags, lists the frames in document order, then matches, checks and cuts each one. A
// bad frame adds an error and is skipped while the rest go on, so one run reports them all, and
// pieces can gain frames even when errors does.
void CutJson(const Picture& sheet, const std::string& sheetName, const std::string& jsonPath,
             const std::string& text, std::vector<Piece>& pieces, std::vector<std::string>& errors) {
    // The last argument turns exceptions off: bad text comes back as a discarded value, tested
    // next.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        errors.push_back(jsonPath + ": is not valid JSON");
        return;
    }
    if (!doc.is_object() || !doc.contains("frames") || !(doc["frames"].is_object() || doc["frames"].is_array())) {
        errors.push_back(jsonPath + ": has no \"frames\" object or array");
        return;
    }
    std::vector<Tag> tags;
    if (doc.contains("meta") && doc["meta"].is_object() && doc["meta"].contains("frameTags")) {
        const Json& list = doc["meta"]["frameTags"];
        // A frameTags that is not an array counts as no tags at all, without an error.
        for (size_t i = 0; list.is_array() && i < list.size(); ++i) {
            Tag t;
            if (!list[i].is_object() || !list[i].contains("name") || !list[i]["name"].is_string() ||
                !Int(list[i], "from", t.from) || !Int(list[i], "to", t.to)) {
                errors.push_back(jsonPath + ": tag " + std::to_string(i + 1) + " of meta.frameTags lacks its name, from or to");
                continue;
            }
            t.name = list[i]["name"].get<std::string>();
            tags.push_back(t);
        }
    }
    // The frames in document order, each with its name ("" when the array form gives none).
    std::vector<std::pair<std::string, const Json*>> frames;
    // frames holds pointers into doc, so doc must stay alive and unchanged until the last loop
    // ends.
    const Json& all = doc["frames"];
    if (all.is_object()) {
        // ordered_json keeps the keys as the file has them. Tags count frames by place, so a
        // sorted object would put frames into the wrong tags.
        for (auto it = all.begin(); it != all.end(); ++it) frames.push_back({it.key(), &it.value()});
    } else {
        for (const Json& f : all)
            frames.push_back({f.is_object() && f.contains("filename") && f["filename"].is_string()
                                  ? f["filename"].get<std::string>()
                                  : "",
                              &f});
    }
    for (const Tag& t : tags) {
        // Tags that name no known animation are passed over, whatever their range.
        if (TagSet(t.name) == 0) continue;
        // to is itself a frame, so with 4 frames the largest allowed is 3. A tag reported here
        // stays in the list, and the loop below compares against its ends without indexing by
        // them.
        if (t.from < 0 || t.to < t.from || t.to >= static_cast<int64_t>(frames.size()))
            errors.push_back(jsonPath + ": tag \"" + t.name + "\" runs from frame " + std::to_string(t.from) +
                             " to " + std::to_string(t.to) + ", outside the " + std::to_string(frames.size()) +
                             " frames (counted from 0)");
    }
    const std::string allNames = FrameTable().front().name + " to " + FrameTable().back().name;
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::string& name = frames[i].first;
        const Json& f = *frames[i].second;
        const std::string from = jsonPath + ", frame " + std::to_string(i) + (name.empty() ? "" : " \"" + name + "\"");
        // The name is tried first, and a match here makes the loop below pass over every tag.
        const FrameEntry* entry = FrameByName(BaseName(name));
        bool reported = false;
        for (const Tag& t : tags) {
            const int set = TagSet(t.name);
            if (entry != nullptr || set == 0 || static_cast<int64_t>(i) < t.from || static_cast<int64_t>(i) > t.to) continue;
            // Place within the tag, counted from 1: with a tag from 12, frame 14 is number 3.
            const int64_t number = static_cast<int64_t>(i) - t.from + 1;
            for (const FrameEntry& e : FrameTable())
                if (e.set == set && e.number == number) entry = &e;
            // The flag holds this to one message per frame when several tags cover it.
            if (entry == nullptr && !reported) {
                reported = true;
                errors.push_back(from + ": is frame " + std::to_string(number) + " of tag \"" + t.name +
                                 "\", but that animation has fewer frames");
            }
        }
        // Already has its message; without this the frame could get a second one below, or be cut
        // after an error.
        if (reported) continue;
        if (entry == nullptr) {
            errors.push_back(from + ": is neither named after a frame (" + allNames +
                             ") nor inside a tag idle, walk or turn of meta.frameTags");
            continue;
        }
        Rect r;
        if (!f.is_object() || !f.contains("frame")) {
            errors.push_back(from + ": has no \"frame\" rectangle {x, y, w, h}");
            continue;
        }
        if (!ReadRect(f["frame"], r, true)) {
            errors.push_back(from + ": its \"frame\" " + RectProblem(f["frame"], true));
            continue;
        }
        // The pixels are copied as they lie in the sheet and nothing here turns them back, so a
        // rotated frame is refused.
        if (f.contains("rotated") && f["rotated"].is_boolean() && f["rotated"].get<bool>()) {
            errors.push_back(from + ": is stored rotated; export the sheet without rotation");
            continue;
        }
        // Each sum is tested as a difference, so numbers near int64_t's limits cannot wrap.
        if (r.w < 1 || r.h < 1) {
            errors.push_back(from + ": its rectangle " + RectText(r) + " is empty: a frame is at least 1 × 1 pixels");
            continue;
        }
        // The tests for negative x and y must come first, since they keep the subtractions in
        // range. On a sheet 256 wide, x 200 leaves 56 columns, so a width of 64 is refused. Past
        // this test every field fits in an int.
        if (r.x < 0 || r.y < 0 || r.w > sheet.width - r.x || r.h > sheet.height - r.y) {
            errors.push_back(from + ": its rectangle " + RectText(r) + " reaches outside the " +
                             std::to_string(sheet.width) + " × " + std::to_string(sheet.height) + " sheet " + sheetName);
            continue;
        }
        Picture cut = CutRect(sheet, static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                              static_cast<int>(r.h));
        Rect source, within;
        const bool trimmed = f.contains("trimmed") && f["trimmed"].is_boolean() && f["trimmed"].get<bool>();
        // If either field is missing or unreadable, the frame is kept at its trimmed size without
        // an error.
        if (trimmed && f.contains("sourceSize") && ReadRect(f["sourceSize"], source, false) &&
            f.contains("spriteSourceSize") && ReadRect(f["spriteSourceSize"], within, true)) {
            // The fit is tested with the size really cut, not the w and h of spriteSourceSize. A
            // 40 × 60 cut on a 128 × 128 source may stand at 44,68 but not at 44,69. A cut larger
            // than its source makes the difference negative and is refused too.
            if (source.w < 1 || source.h < 1 || source.w > kMaxSide || source.h > kMaxSide || within.x < 0 ||
                within.y < 0 || within.x > source.w - r.w || within.y > source.h - r.h) {
                errors.push_back(from + ": its trimmed rectangle at " + std::to_string(within.x) + "," +
                                 std::to_string(within.y) + " does not fit its source size " +
                                 std::to_string(source.w) + " × " + std::to_string(source.h));
                continue;
            }
            Picture canvas;
            canvas.width = static_cast<int>(source.w);
            canvas.height = static_cast<int>(source.h);
            // All zeros is clear, so the trimmed-off border comes back with no opacity.
            canvas.rgba.assign(static_cast<size_t>(canvas.width) * canvas.height * 4, 0);
            // Copied row by row, because the canvas rows can be longer than those of the cut.
            for (int y = 0; y < cut.height; ++y)
                std::copy(cut.At(0, y), cut.At(0, y) + static_cast<size_t>(cut.width) * 4,
                          canvas.At(static_cast<int>(within.x), static_cast<int>(within.y) + y));
            cut = std::move(canvas);
        }
        // Pieces go in by document order, not slot order, and two frames matched to one slot both
        // go in.
        pieces.push_back({from, entry->slot, std::move(cut)});
    }
}
