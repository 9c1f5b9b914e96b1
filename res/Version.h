// The program's version data: numbers, names and legal text shown to the user and in packaging.
// The version must match project(... VERSION) in the top-level CMakeLists.txt; configuring checks it.
#pragma once

namespace res {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 11;
inline constexpr int kVersionPatch = 0;
inline constexpr int kVersionBuild = 1;

inline constexpr char kFileVersion[] = "1.11.0.1";
inline constexpr char kProductVersion[] = "1.11.0.1";

inline constexpr char kFileDescription[] = "Harrowin's Stat Roller";
inline constexpr char kInternalName[] = "Quenlith";
inline constexpr char kOriginalFilename[] = "quenlith";
inline constexpr char kProductName[] = "Quenlith Application";
inline constexpr char kCompanyName[] = "The Quenlith developers";
inline constexpr char kLegalCopyright[] = "Copyright (C) The Quenlith developers";
inline constexpr char kLegalTrademarks[] = "";
inline constexpr char kComments[] = "Rolls characters in text games until the stats are right";

// US English (language identifier 0x0409), in Unicode (code page 1200).
inline constexpr char kLanguageTag[] = "en-US";
inline constexpr char kLanguageName[] = "English (United States)";
inline constexpr unsigned kLanguageId = 0x0409;
inline constexpr unsigned kCodePage = 1200;

}  // namespace res
