// Makes the empty museum the bundle ships ("fvSqliteTemplate.sqlite") from its schema text:
//     zm-fv-museum-template <schema.sql> <output.sqlite>
// The file is built beside the output and renamed over it, so a failed run leaves no half-made template.

#include "platform/db/Sqlite.h"
#include "platform/foundation/Files.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <schema.sql> <output.sqlite>\n", argv[0]);
        return 2;
    }
    const std::string output = argv[2];
    const std::string building = output + ".building";
    const auto schema = fnd::readFile(argv[1]);
    if (!schema.ok()) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], schema.error().describe().c_str());
        return 1;
    }
    std::error_code ignored;
    std::filesystem::remove(building, ignored);
    {
        auto connection = db::Connection::open(building, 0);
        const fnd::Status made = connection.ok() ? (*connection)->exec(*schema) : fnd::Status(connection.error());
        if (!made.ok()) {
            std::fprintf(stderr, "cannot make the museum template: %s\n", made.error().describe().c_str());
            std::filesystem::remove(building, ignored);
            return 1;
        }
    }
    std::filesystem::permissions(building, std::filesystem::perms(0644), ignored);
    std::filesystem::rename(building, output, ignored);
    if (ignored) {
        std::fprintf(stderr, "cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
