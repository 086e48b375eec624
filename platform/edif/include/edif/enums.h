#pragma once
// Value codes of the symbol editor's model: fill and line styles and sheet
// sizes. The numbers are the model's; the schematic formats convert from and
// to them.
namespace edif {

enum EFillStyle : int {
  kFillSolid = 0,
  kFillHatched = 1,
  kFillPattern = 2,
  kFillHollow = 3,
  kFillHorizontal = 4,
  kFillVertical = 5,
  kFillCross = 6,
  kFillDiagonalCross = 7,
  kFillForwardDiagonal = 8,
  kFillBackwardDiagonal = 9,
  kFillDense1 = 10,
  kFillDense2 = 11,
  kFillDense3 = 12,
  kFillDense4 = 13,
  kFillDense5 = 14,
  kFillDense6 = 15,
  kFillDense7 = 16,
  kFillDense8 = 17,
};

enum ELineStyle : int {
  kLineDefault = 0,
  kLineSolid = 1,
  kLineDash = 2,
  kLineDot = 3,
  kLineDashDot = 4,
  kLineDashDotDot = 5,
  kLineLongDash = 6,
  kLineDouble = 7,
};

enum ESheetSize : int {
  kSheetA = 0,
  kSheetB = 1,
  kSheetC = 2,
  kSheetD = 3,
  kSheetE = 4,
  kSheetCustom = 5,
  kSheetNone = 6,
};

}  // namespace edif
