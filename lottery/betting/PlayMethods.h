#pragma once
// The play-method tables of the number lotteries with several play methods: names, wire codes and the
// sizes of their selections. Stake lines and selection helpers both read them from here.

#include <string>

namespace zm::lottery::playmethods {

// Three-digit lottery (type 2): 1 直选, 2 直选和值, 3 组三, 4 组三和值, 5 组六, 6 组六和值.
std::string name3D(int playMethod);   // "" for an unknown code
int wireCode3D(int playMethod);       // -1 for an unknown code
// The sum kind (0 direct, 1 group-3, 2 group-6) of a sum play method; -1 otherwise.
int sumKind3D(int playMethod);

// Time lotteries: the new one's names (also shown on the old one's lines) and the old one's own names.
std::string nameJXSSC(int playMethod);
std::string nameCQSSC(int playMethod);
// The new time lottery's wire code; -1 for 大小单双 (it has none) and unknown codes.
int wireCodeJXSSC(int playMethod);

// Eleven-choose-five (type 15).
std::string nameSYYDJ(int playMethod);
int wireCodeSYYDJ(int playMethod);            // -1 for an unknown code
int playMethodFromCodeSYYDJ(int code);        // -1 for an unknown code
int pickSizeSYYDJ(int playMethod);            // 0 for the positional methods and unknown codes
bool isPositionalSYYDJ(int playMethod);       // 前二直选 and 前三直选

}  // namespace zm::lottery::playmethods
