#pragma once
// The limits of a town plan and the checked readers of its entries. A plan is hand-edited
// data: every number is read within its range before anything converts it, every name is one
// the scenes and the asset files can carry, and a refusal names the file and the entry.
#include <nlohmann/json.hpp>
#include <string>

namespace town {

struct Plan;

/// What a refused plan throws while it is read: the message names the file and the entry.
struct PlanError {
    std::string what;
};

namespace limits {
/// Columns and rows of junctions: a bound keeps a slip of the keyboard (100 columns) from
/// building a town the game cannot load; the scaling benchmark grows a 12 x 12 one.
inline constexpr int kMinGrid = 2, kMaxGrid = 16;
/// Metres between neighbouring junctions: room for the roads, the bays and a building.
inline constexpr double kMinSpacing = 60.0, kMaxSpacing = 400.0;
/// Lane, sidewalk and kerb sizes in metres.
inline constexpr double kMinLane = 2.5, kMaxLane = 5.0;
inline constexpr double kMinSidewalk = 0.5, kMaxSidewalk = 6.0;
inline constexpr double kMinKerb = 0.02, kMaxKerb = 0.5;
/// Light phases in seconds: green must be positive (the lights refuse less), amber and the
/// all-red clearance may be zero; an offset is seconds into the cycle.
inline constexpr double kMinGreen = 0.5, kMaxPhase = 120.0, kMaxOffset = 3600.0;
/// Longest name (bay, landmark) and sign text, in characters.
inline constexpr std::size_t kMaxName = 32, kMaxSign = 24;
/// Most lots, bays and junctions a leg may pass.
inline constexpr std::size_t kMaxEntries = 200;
}  // namespace limits

/// A JSON value as a whole number in [min, max]; `where` names it.
int wholeValue(const nlohmann::json& v, const std::string& where, int min, int max);
/// The entry `key` of `j` as a whole number in [min, max].
int wholeEntry(const nlohmann::json& j, const char* key, const std::string& where, int min, int max);
/// The entry `key` of `j` as a number in [min, max], or `fallback` when it is missing and
/// `fallback` is given.
float numberEntry(const nlohmann::json& j, const char* key, const std::string& where, double min,
                  double max, const float* fallback = nullptr);
/// A JSON value as a number in [min, max]; `where` names it.
float numberValue(const nlohmann::json& v, const std::string& where, double min, double max);
/// A JSON value as a name: 1 to kMaxName letters, digits or '_' (it ends up in object names
/// and file names).
std::string nameValue(const nlohmann::json& v, const std::string& where);
/// The entry `key` of `j` as a name, or "" when it is missing and `optional`.
std::string nameEntry(const nlohmann::json& j, const char* key, const std::string& where, bool optional);
/// The entry `key` of `j` as a string of printable ASCII of at most `maxLength`, or
/// `fallback` when it is missing.
std::string textEntry(const nlohmann::json& j, const char* key, const std::string& where,
                      std::size_t maxLength, const std::string& fallback);
/// A JSON value that must be an array (of at most `maxSize` entries) or an object.
const nlohmann::json& listValue(const nlohmann::json& v, const std::string& where, std::size_t maxSize);

/// Checks what only the whole plan shows: the depot's bay, a bay for every landmark, one lot
/// per block and per landmark, waiting spots on their roads. Throws PlanError.
void checkWholePlan(const Plan& plan, const std::string& file);

}  // namespace town
