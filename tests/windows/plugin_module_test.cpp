// The Windows plug-in as the host uses it: one export, no runtime DLLs beyond
// the system's, and a start-up whose routines the host then calls through its
// own tables.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <set>

#include "frame/cpu_features.h"
#include "frame/registration.h"
#include "host/plugin_module.h"
#include "host/substitute_host.h"
#include "windows/plugin_image.h"

namespace fennick {
namespace {

std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
  return text;
}

std::wstring DirectoryOf(HMODULE module) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  const std::wstring file(path, length);
  return Lower(file.substr(0, file.find_last_of(L"\\/")));
}

HMODULE ModuleHolding(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCWSTR>(address), &module);
  return module;
}

// The slots start-up writes into a suite for these features: the tables' rows
// whose gate is open.
std::set<int32_t> PlannedSlots(Suite suite, const CpuFeatures& features) {
  std::set<int32_t> slots;
  for (const SuiteRows& step : RegistrationPlan(false))
    if (step.suite == suite)
      for (const RoutineRow& row : step.rows)
        if (GateOpen(row.gate, features)) slots.insert(row.slot);
  return slots;
}

TEST(PluginModule, ExportsPluginMainAlone) {
  std::string moduleName;
  const auto exports = test::Exports(test::PluginImage(), moduleName);
  EXPECT_EQ(moduleName, "Fennick.dll");
  ASSERT_EQ(exports.size(), 1u);
  EXPECT_EQ(exports[0].name, "PluginMain");
  EXPECT_EQ(exports[0].address, reinterpret_cast<const void*>(GetProcAddress(test::PluginImage(), "PluginMain")));
}

// libgcc, libstdc++ and winpthread are linked in, so every DLL the plug-in and
// the test program import comes from the system directory.
TEST(PluginModule, ImportsOnlySystemDlls) {
  wchar_t system[MAX_PATH];
  const std::wstring systemDirectory = Lower(std::wstring(system, GetSystemDirectoryW(system, MAX_PATH)));
  for (HMODULE image : {test::PluginImage(), GetModuleHandleW(nullptr)}) {
    const auto imports = test::ImportedModules(image);
    EXPECT_FALSE(imports.empty());
    for (const std::string& name : imports) {
      const HMODULE module = GetModuleHandleA(name.c_str());
      ASSERT_NE(module, nullptr) << name << " is imported but not loaded";
      EXPECT_EQ(DirectoryOf(module), systemDirectory) << name << " is not a system DLL";
    }
  }
}

TEST(PluginModule, StartsUpAndServesTheHostThroughItsTables) {
  std::string error;
  auto module = host::PluginModule::LoadFreshCopy(FENNICK_PLUGIN_PATH, error);
  ASSERT_NE(module, nullptr) << error;
  const HMODULE image = ModuleHolding(reinterpret_cast<const void*>(module->Entry()));
  ASSERT_NE(image, nullptr);
  {
    host::SubstituteHost substitute;
    ASSERT_EQ(module->Call(1, substitute.SuiteListAddress()), 0);

    const CpuFeatures& features = ProcessorFeatures();
    for (int s = 0; s < kSuiteCount; ++s) {
      const Suite suite = Suite(s);
      const SuiteRequirement& required = Requirement(suite);
      const auto changed = substitute.ChangedSlots(required.code, required.version);
      EXPECT_EQ(std::set<int32_t>(changed.begin(), changed.end()), PlannedSlots(suite, features)) << required.name;
      for (int32_t slot : changed)
        EXPECT_EQ(ModuleHolding(reinterpret_cast<const void*>(substitute.Table(suite)[slot])), image)
            << "'" << required.name << "' slot " << slot << " holds a routine outside the loaded plug-in";
    }

    // The host registers its noise table through live 'core' slot 3: the
    // plug-in's hook records it and hands the call on to the host's routine.
    host::ClearRecords();
    EXPECT_EQ(substitute.RegisterNoiseTable(), host::kNoiseRegistrationResult);
    EXPECT_EQ(host::CallCount(FourCharCode("core"), 3), 1u);
    const auto noise = host::LastNoiseRegistration();
    ASSERT_TRUE(noise.has_value());
    EXPECT_EQ(noise->start, substitute.NoiseTable());
    EXPECT_EQ(noise->size, host::SubstituteHost::kNoiseSize);
    EXPECT_EQ(noise->period, host::SubstituteHost::kNoisePeriod);
  }
}

}  // namespace
}  // namespace fennick
