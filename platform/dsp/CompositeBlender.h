// Compositing for SetBlendMode on premultiplied pixels: AGG's operator table, plus the
// operators Debian's AGG leaves out of it (minus, invert, invert colours).
#pragma once

#include <agg_pixfmt_rgba.h>

#include <algorithm>
#include <cmath>

enum : unsigned {
  copMinus = agg::end_of_comp_op_e,
  copInvert,
  copInvertRGB
};

struct TCompositeBlender {
  using color_type = agg::rgba8;
  using order_type = agg::order_bgra;
  using value_type = color_type::value_type;

  // Source colours arrive straight; the operators take them premultiplied.
  static void blend_pix(unsigned Op, value_type* P, value_type R, value_type G, value_type B,
                        value_type A, agg::cover_type Cover) {
    R = color_type::multiply(R, A);
    G = color_type::multiply(G, A);
    B = color_type::multiply(B, A);
    switch (Op) {
      case copMinus:
        agg::comp_op_rgba_minus<color_type, order_type>::blend_pix(P, R, G, B, A, Cover);
        break;
      case copInvert:
        Invert(P, A, A, A, A, Cover);
        break;
      case copInvertRGB:
        Invert(P, R, G, B, A, Cover);
        break;
      default:
        agg::comp_op_table_rgba<color_type, order_type>::g_comp_op_func[Op](P, R, G, B, A, Cover);
        break;
    }
  }

private:
  // Dca' = (Da - Dca) x K + Dca x (1 - Sa), K = Sa (invert) or Sca (invert colours);
  // Da' = Sa + Da - Sa x Da.
  static void Invert(value_type* P, value_type KR, value_type KG, value_type KB, value_type A,
                     agg::cover_type Cover) {
    const double C = Cover / 255.0;
    const double Sa = A / 255.0 * C;
    if (Sa <= 0) return;
    const double Da = P[order_type::A] / 255.0;
    auto Channel = [&](int I, value_type K) {
      const double D = P[I] / 255.0;
      const double Out = (Da - D) * (K / 255.0 * C) + D * (1 - Sa);
      P[I] = value_type(std::lrint(std::clamp(Out, 0.0, 1.0) * 255));
    };
    Channel(order_type::R, KR);
    Channel(order_type::G, KG);
    Channel(order_type::B, KB);
    P[order_type::A] = value_type(std::lrint(std::clamp(Sa + Da - Sa * Da, 0.0, 1.0) * 255));
  }
};
