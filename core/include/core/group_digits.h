#pragma once

// Puts a comma before every group of three characters counted from the right: "1234567" gives
// "1,234,567". The text lives in one buffer owned by the function and stays valid until the next
// call; copy it before calling again. Texts longer than kGroupDigitsMaxInput characters (and null)
// give the empty text.
constexpr int kGroupDigitsMaxInput = 225;
const char* GroupDigits(const char* text);
