#pragma once

// Small header-only library of recurrent models fixed at compile time.
#include "processor/neural/Common.h"
#include "processor/neural/DenseT.h"
#include "processor/neural/GRULayerT.h"
#include "processor/neural/LSTMLayerT.h"
#include "processor/neural/ModelLoader.h"
#include "processor/neural/ModelT.h"
