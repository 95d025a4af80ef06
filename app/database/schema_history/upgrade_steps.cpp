#include "app/database/schema_history/upgrade_driver.h"

#include <fmt/format.h>

#include <stdexcept>

// The database's upgrade steps, one function for each start version. Each takes what it
// creates, adds or rebuilds from `snapshot`, the schema of its target version, through
// `migrator`, and first tests that an entity is missing before it creates it, so a step that
// failed half-way can run again.

namespace brelo::db::history {
namespace {

// A step not written yet: it refuses to run rather than mark the file as upgraded.
[[noreturn]] void notWritten(const SchemaSnapshot& snapshot) {
    throw std::logic_error(fmt::format("The upgrade into schema version {} is not available in this build",
                                       snapshot.version()));
}

void from2(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from3(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from4(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from5(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from6(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from7(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from8(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from9(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from10(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from11(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from12(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from13(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from14(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from15(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from16(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from17(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from18(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from19(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from20(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from21(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from22(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from23(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from24(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from25(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from26(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from27(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from28(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from29(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from30(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from31(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from32(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from33(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from34(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from35(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from36(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from37(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from38(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from39(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from40(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from41(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from42(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from43(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from44(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from45(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from46(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }
void from47(SchemaMigrator&, SchemaSnapshot& snapshot) { notWritten(snapshot); }

}  // namespace

const UpgradeSteps& upgradeSteps() {
    static const UpgradeSteps steps{
        {2, from2},
        {3, from3},
        {4, from4},
        {5, from5},
        {6, from6},
        {7, from7},
        {8, from8},
        {9, from9},
        {10, from10},
        {11, from11},
        {12, from12},
        {13, from13},
        {14, from14},
        {15, from15},
        {16, from16},
        {17, from17},
        {18, from18},
        {19, from19},
        {20, from20},
        {21, from21},
        {22, from22},
        {23, from23},
        {24, from24},
        {25, from25},
        {26, from26},
        {27, from27},
        {28, from28},
        {29, from29},
        {30, from30},
        {31, from31},
        {32, from32},
        {33, from33},
        {34, from34},
        {35, from35},
        {36, from36},
        {37, from37},
        {38, from38},
        {39, from39},
        {40, from40},
        {41, from41},
        {42, from42},
        {43, from43},
        {44, from44},
        {45, from45},
        {46, from46},
        {47, from47},
    };
    return steps;
}

}  // namespace brelo::db::history
