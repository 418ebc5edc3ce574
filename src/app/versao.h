#pragma once

// This build's number; the server's minimum and newest builds compare with it.
inline constexpr int kBuildAtual = 150;

// The product, year and build as the splash shows them, for --version.
inline constexpr const char *kVersaoDoProduto = "Vaspira 2023 Build 150";
