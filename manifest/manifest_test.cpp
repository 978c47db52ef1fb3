// The manifest and the version information as Windows reads them from the program's
// resources.
#include <windows.h>
#include <winver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string EmbeddedManifest() {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
  const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  return bytes ? std::string(bytes, SizeofResource(nullptr, found)) : std::string();
}

TEST(Manifest, BindsCommonControlsVersion6) {
  HMODULE controls = LoadLibraryA("comctl32.dll");
  ASSERT_NE(controls, nullptr);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(controls, path, MAX_PATH);
  EXPECT_NE(Lower(path).find("microsoft.windows.common-controls_6595b64144ccf1df_6.0."),
            std::string::npos)
      << path;
}

// Wine runs every program elevated, so the execution level can be seen only in the
// resource itself.
TEST(Manifest, RequestsAdministratorRightsWithoutUiAccess) {
  std::string manifest = EmbeddedManifest();
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"requireAdministrator\" "
                          "uiAccess=\"false\"/>"),
            std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("type=\"win32\" name=\"Kestrival\""), std::string::npos);
}

// The version information as Windows' version calls find it, through the translation the
// resource names, which is how Task Manager finds the process's name.
TEST(VersionInfo, NamesTheProgram) {
  char path[MAX_PATH] = {};
  ASSERT_NE(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
  std::string data(GetFileVersionInfoSizeA(path, nullptr), '\0');
  ASSERT_FALSE(data.empty());
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, static_cast<DWORD>(data.size()), data.data()));
  WORD* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  ASSERT_GE(length, 4u);
  char prefix[64];
  snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
  auto value = [&](const char* name) {
    char* text = nullptr;
    UINT size = 0;
    bool found = VerQueryValueA(data.data(), (std::string(prefix) + name).c_str(),
                                reinterpret_cast<void**>(&text), &size);
    return found && text ? std::string(text) : std::string();
  };
  EXPECT_EQ(value("FileDescription"), "Kestrival");
  EXPECT_EQ(value("ProductName"), "Kestrival");
  EXPECT_EQ(value("OriginalFilename"), "kestrival.exe");
  EXPECT_EQ(value("FileVersion"), KESTRIVAL_VERSION);
  EXPECT_EQ(value("ProductVersion"), KESTRIVAL_VERSION);
}

}  // namespace
