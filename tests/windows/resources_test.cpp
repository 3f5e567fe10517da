// The resources of the Windows plug-in, read back the way the host and the
// shell read them.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "windows/json_reader.h"
#include "windows/plugin_image.h"

namespace fennick {
namespace {

constexpr WORD kUsEnglish = 0x0409;
constexpr WORD kDialogId = 16000;
constexpr WORD kDllManifestId = 2;  // ISOLATIONAWARE_MANIFEST_RESOURCE_ID

// The standard resource types as wide identifiers (RT_* follow the build's character set).
LPCWSTR Type(LPSTR standard) { return reinterpret_cast<LPCWSTR>(standard); }

// Whole bytes of one resource in US English, or empty when it is absent.
std::string ResourceBytes(LPCWSTR type, LPCWSTR name) {
  const HMODULE image = test::PluginImage();
  HRSRC found = FindResourceExW(image, type, name, kUsEnglish);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(image, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return {};
  return std::string(static_cast<const char*>(bytes), SizeofResource(image, found));
}

// The module's resources are all ASCII-named.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::string IdText(LPCWSTR id) {
  return IS_INTRESOURCE(id) ? std::to_string(reinterpret_cast<uintptr_t>(id)) : Narrow(id);
}

// --- the listing of every resource: "type/name/language" ------------------------------
struct Listing {
  std::vector<std::string> entries;
};

BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR context) {
  char code[8];
  std::snprintf(code, sizeof code, "%04X", language);
  reinterpret_cast<Listing*>(context)->entries.push_back(IdText(type) + "/" + IdText(name) + "/" + code);
  return TRUE;
}

BOOL CALLBACK OnName(HMODULE image, LPCWSTR type, LPWSTR name, LONG_PTR context) {
  return EnumResourceLanguagesW(image, type, name, OnLanguage, context);
}

BOOL CALLBACK OnType(HMODULE image, LPWSTR type, LONG_PTR context) {
  return EnumResourceNamesW(image, type, OnName, context);
}

TEST(PluginResources, ListingHoldsEachResourceOnceInUsEnglish) {
  Listing listing;
  ASSERT_TRUE(EnumResourceTypesW(test::PluginImage(), OnType, reinterpret_cast<LONG_PTR>(&listing)));
  std::sort(listing.entries.begin(), listing.entries.end());
  const std::vector<std::string> expected = {
      "16/1/0409",     // version record
      "24/2/0409",     // manifest
      "5/16000/0409",  // dialog
      "6/1/0409",      // string table block of strings 0 to 15
      "JSON/JSON_VREK/0409",
  };
  EXPECT_EQ(listing.entries, expected);
}

// --- the property list ---------------------------------------------------------------
TEST(PluginResources, PropertyListIsTheBuiltJsonFile) {
  std::ifstream file(FENNICK_PROPERTY_LIST_PATH, std::ios::binary);
  ASSERT_TRUE(file) << FENNICK_PROPERTY_LIST_PATH;
  const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ResourceBytes(L"JSON", L"JSON_VREK"), source);
}

TEST(PluginResources, PropertyListHoldsTheFifteenKeysInOrder) {
  using test::JsonValue;
  const std::pair<const char*, JsonValue> expected[] = {
      {"NoAboutBox", JsonValue::Boolean(true)},
      {"Kind", JsonValue::String("Extension")},
      {"Name", JsonValue::String("Fennick Routines")},
      {"ZStringName", JsonValue::String("$$$/OstrelPlugin/VREKInfo/PluginName/FennickRoutines=Fennick Routines")},
      {"Version", JsonValue::Number(2)},
      {"SubVersion", JsonValue::Number(0)},
      {"Priority", JsonValue::Number(10)},
      {"MonitorScalingAware", JsonValue::Boolean(true)},
      {"ComponentVersionShortNum", JsonValue::Number(26)},
      {"ComponentVersionMinorRevNum", JsonValue::Number(11)},
      {"ComponentVersionDotRevNum", JsonValue::Number(0)},
      {"ComponentName", JsonValue::String("Fennick")},
      {"CodeMacARM64", JsonValue::String("PluginMain")},
      {"CodeMacIntel64", JsonValue::String("PluginMain")},
      {"CodeEntryPointWin64", JsonValue::String("PluginMain")},
  };
  std::string error;
  const auto document = test::ParseJson(ResourceBytes(L"JSON", L"JSON_VREK"), error);
  ASSERT_TRUE(document.has_value()) << error;
  ASSERT_EQ(document->kind, JsonValue::Kind::Object);
  ASSERT_EQ(document->members.size(), 1u);
  EXPECT_EQ(document->members[0].first, "Vreks");
  const JsonValue& vreks = document->members[0].second;
  ASSERT_EQ(vreks.kind, JsonValue::Kind::Array);
  ASSERT_EQ(vreks.items.size(), 1u);
  const JsonValue& properties = vreks.items[0];
  ASSERT_EQ(properties.kind, JsonValue::Kind::Object);
  ASSERT_EQ(properties.members.size(), std::size(expected)) << test::ToJsonText(properties);
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(properties.members[i].first, expected[i].first) << "key " << i;
    EXPECT_EQ(properties.members[i].second, expected[i].second)
        << expected[i].first << " is " << test::ToJsonText(properties.members[i].second);
  }
}

// --- the version record ----------------------------------------------------------------
class VersionRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(test::PluginPathW().c_str(), &ignored);
    ASSERT_NE(size, 0u) << "error " << GetLastError();
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(test::PluginPathW().c_str(), 0, size, data_.data()));
  }
  template <class T>
  const T* Query(const wchar_t* path, UINT& length) {
    void* value = nullptr;
    length = 0;
    return VerQueryValueW(data_.data(), path, &value, &length) ? static_cast<const T*>(value) : nullptr;
  }
  std::string Text(const wchar_t* key) {
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
    const wchar_t* text = Query<wchar_t>(path.c_str(), length);
    if (text == nullptr) return "(missing)";
    return Narrow(std::wstring(text, wcsnlen(text, length)));
  }
  std::vector<uint8_t> data_;
};

TEST_F(VersionRecord, FixedPartNames26_11_0_1ForA32BitWindowsDll) {
  UINT length = 0;
  const auto* fixed = Query<VS_FIXEDFILEINFO>(L"\\", length);
  ASSERT_NE(fixed, nullptr);
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, (26u << 16) | 11u);
  EXPECT_EQ(fixed->dwFileVersionLS, (0u << 16) | 1u);
  EXPECT_EQ(fixed->dwProductVersionMS, (26u << 16) | 11u);
  EXPECT_EQ(fixed->dwProductVersionLS, (0u << 16) | 1u);
  EXPECT_EQ(fixed->dwFileOS, DWORD(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, DWORD(VFT_DLL));
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
}

TEST_F(VersionRecord, TranslationIsUsEnglishUnicode) {
  UINT length = 0;
  const auto* translation = Query<WORD>(L"\\VarFileInfo\\Translation", length);
  ASSERT_NE(translation, nullptr);
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1200);
}

TEST_F(VersionRecord, StringsNameTheComponent) {
  EXPECT_EQ(Text(L"FileVersion"), "26.11");
  EXPECT_EQ(Text(L"ProductVersion"), "26.11");
  EXPECT_EQ(Text(L"InternalName"), "Fennick");
  EXPECT_EQ(Text(L"OriginalFilename"), "Fennick.dll");
  EXPECT_EQ(Text(L"ProductName"), "Fennick Routines");
  for (const wchar_t* chosen : {L"CompanyName", L"LegalCopyright"}) {
    const std::string text = Text(chosen);
    EXPECT_NE(text, "(missing)") << Narrow(chosen);
    EXPECT_FALSE(text.empty()) << Narrow(chosen);
  }
}

// --- string table, dialog, manifest -------------------------------------------------
std::wstring LoadedString(UINT id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(test::PluginImage(), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, size_t(length)) : std::wstring();
}

TEST(PluginResources, StringTableHoldsTheDisplayNameAndTheNotice) {
  EXPECT_FALSE(ResourceBytes(Type(RT_STRING), MAKEINTRESOURCEW(1)).empty()) << "no US English block for strings 1 and 2";
  const std::string first = Narrow(LoadedString(1));
  const std::string heading = "Fennick Routines Extension\n";
  ASSERT_EQ(first.substr(0, heading.size()), heading) << first;
  const std::string notice = first.substr(heading.size());
  EXPECT_FALSE(notice.empty());
  EXPECT_EQ(notice.find_first_of("\r\n"), std::string::npos) << "the notice is one line";
  EXPECT_EQ(Narrow(LoadedString(2)), "Fennick Routines");
}

TEST(PluginResources, DialogIsEmptyAndModal) {
  const std::string bytes = ResourceBytes(Type(RT_DIALOG), MAKEINTRESOURCEW(kDialogId));
  ASSERT_GE(bytes.size(), sizeof(DLGTEMPLATE));
  DLGTEMPLATE head;
  std::memcpy(&head, bytes.data(), sizeof head);
  ASSERT_NE(head.style >> 16, 0xFFFFu) << "an extended template";
  EXPECT_NE(head.style & DS_MODALFRAME, 0u);
  ASSERT_NE(head.style & DS_SETFONT, 0u);
  EXPECT_EQ(head.cdit, 0);
  EXPECT_EQ(head.cx, 215);
  EXPECT_EQ(head.cy, 77);
  // After the fixed part: menu, class and caption (each 0 = none or empty),
  // then the point size and the typeface.
  std::vector<WORD> words((bytes.size() - sizeof(DLGTEMPLATE)) / 2);
  std::memcpy(words.data(), bytes.data() + sizeof(DLGTEMPLATE), words.size() * 2);
  ASSERT_GE(words.size(), 5u);
  EXPECT_EQ(words[0], 0) << "menu";
  EXPECT_EQ(words[1], 0) << "class";
  EXPECT_EQ(words[2], 0) << "caption";
  EXPECT_EQ(words[3], 8) << "point size";
  std::string typeface;
  for (size_t i = 4; i < words.size() && words[i] != 0; ++i) typeface += char(words[i]);
  EXPECT_EQ(typeface, "MS Sans Serif");
}

TEST(PluginResources, ManifestRunsAsInvokerWithoutUiAccess) {
  const std::string manifest = ResourceBytes(Type(RT_MANIFEST), MAKEINTRESOURCEW(kDllManifestId));
  std::smatch element;
  ASSERT_TRUE(std::regex_search(manifest, element, std::regex("<requestedExecutionLevel\\b([^>]*)/?>"))) << manifest;
  const std::string attributes = element[1];
  std::smatch value;
  ASSERT_TRUE(std::regex_search(attributes, value, std::regex("\\blevel\\s*=\\s*\"([^\"]*)\"")));
  EXPECT_EQ(value[1], "asInvoker");
  ASSERT_TRUE(std::regex_search(attributes, value, std::regex("\\buiAccess\\s*=\\s*\"([^\"]*)\"")));
  EXPECT_EQ(value[1], "false");
}

}  // namespace
}  // namespace fennick
