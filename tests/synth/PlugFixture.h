// A TTestPlug on the test host, freed after each test.
#pragma once

#include <gtest/gtest.h>

#include "synth/TestPlug.h"
#include "tests/plugin/TestHost.h"

class PlugFixture : public ::testing::Test {
protected:
  // The hints compared in ParamTest carry this tag.
  void SetUp() override { Plug = new TTestPlug(11, &Host); }
  // TearDown runs before the fixture's members are destroyed, so Host is still alive while the
  // plug-in is taken down.
  void TearDown() override { Plug->DestroyInstance(); }

  float Level(int32_t Osc) const { return Plug->Osc(Osc).Level.load(); }
  const float* Wave(int32_t Osc) const { return Plug->Osc(Osc).Wave.load(); }
  const float* Table(int32_t K) const { return Host.Tables[K].data(); }

  TTestHost Host;
  TTestPlug* Plug = nullptr;
};
