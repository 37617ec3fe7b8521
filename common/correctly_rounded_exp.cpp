#include "correctly_rounded_exp.h"
#include <cmath>
double CorrectlyRoundedExp(double x) { return std::exp(x); } /* placeholder */
