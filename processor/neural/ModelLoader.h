/*
 * Fills a tuple of layers from parsed JSON in two passes over the same data. loadLayers tests the
 * outer object, then checkAll pairs document layer i with tuple element i, and the element's type
 * selects the matching check overload. Once every check has returned true, writeAll makes the same
 * walk through the write overloads. Those index the JSON without testing it, so each relies on its
 * check having accepted that same layer. The small helpers above them do the lookups and the type,
 * size and range tests.
 */
#pragma once

#include "processor/neural/DenseT.h"
#include "processor/neural/GRULayerT.h"
#include "processor/neural/LSTMLayerT.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <string>
#include <tuple>
#include <utility>

/* Loader for Keras-style model documents:
     { "in_shape": [null, null, inputs],
       "layers": [ { "type": "lstm" | "gru" | "dense", "shape": [..., units],
                     "weights": [...], "activation": "" }, ... ] }
   The whole document is checked against the model first (types, shapes, array sizes, finite
   numbers); weights are written only when all of it fits, so a refused document leaves every
   layer as it was. Layers beyond the model's are ignored. Nothing throws out. */
namespace ZelmarNN::loader
{
using json = nlohmann::json;

struct Report
{
    bool debug = false;

    // Returns false whether or not it prints, so a caller can report and refuse in one return
    // statement. A negative layer means the fault concerns the document as a whole, and the layer
    // prefix is left out.
    bool fail (int layer, const char* what) const
    {
        if (debug)
        {
            std::cerr << "ZelmarNN: model refused: ";
            if (layer >= 0)
                std::cerr << "layer " << layer << ": ";
            std::cerr << what << std::endl;
        }
        return false;
    }
};

// The pointer refers into the caller's document and is valid only while that lives unchanged. A
// key holding JSON null gives a non-null pointer to a null value, so callers still have to test
// the type.
inline const json* member (const json& object, const char* key) noexcept
{
    if (! object.is_object())
        return nullptr;
    const auto it = object.find (key);
    return it == object.end() ? nullptr : &*it;
}

// The type test has to come first: get<double>() throws on a string, and a throw inside a noexcept
// function ends the program. A value such as 1e39 is refused because it would not survive the
// narrowing in valueOf.
inline bool isValue (const json& v) noexcept
{
    return v.is_number() && detail::isUsableNumber (v.get<double>());
}

// The array test matters because size() of a JSON object counts its members, which could match by
// chance.
inline bool isVector (const json& v, int size) noexcept
{
    if (! v.is_array() || v.size() != static_cast<size_t> (size))
        return false;
    for (const auto& e : v)
        if (! isValue (e))
            return false;
    return true;
}

// Each row is measured on its own, so a jagged matrix is refused even when its row count is right.
inline bool isMatrix (const json& v, int rows, int cols) noexcept
{
    if (! v.is_array() || v.size() != static_cast<size_t> (rows))
        return false;
    for (const auto& row : v)
        if (! isVector (row, cols))
            return false;
    return true;
}

/** An array whose last element is the number n. */
inline bool endsWith (const json* shape, int n) noexcept
{
    // The empty test guards back(), which is undefined on an empty array. Earlier entries are not
    // looked at: [null, null, 1] matches n = 1.
    if (shape == nullptr || ! shape->is_array() || shape->empty())
        return false;
    const auto& last = shape->back();
    return last.is_number() && last.get<double>() == static_cast<double> (n);
}

inline bool hasType (const json& layer, const char* type) noexcept
{
    const auto* t = member (layer, "type");
    return t != nullptr && t->is_string() && t->get_ref<const std::string&>() == type;
}

// Gives nullptr for a missing key, a non-array or any other count, so a non-null result makes
// indices 0 to count - 1 valid.
inline const json* weightsOf (const json& layer, size_t count) noexcept
{
    const auto* w = member (layer, "weights");
    return w != nullptr && w->is_array() && w->size() == count ? w : nullptr;
}

// Narrows to float even when the layer's T is double, so such a layer gets weights rounded to
// float precision.
inline float valueOf (const json& v) noexcept { return static_cast<float> (v.get<double>()); }

// The const operator[] does no bounds check, so the array's size must have been matched before
// this is called.
inline const json& at (const json& array, int index) noexcept { return array[static_cast<size_t> (index)]; }

//==============================================================================
template <typename T, int I, int O, SampleRateCorrectionMode M>
bool check (const json& layer, const LSTMLayerT<T, I, O, M>&, int index, const Report& report)
{
    if (! hasType (layer, "lstm"))
        return report.fail (index, "expected type \"lstm\"");
    if (! endsWith (member (layer, "shape"), O))
        return report.fail (index, "shape does not end in the layer's unit count");
    const auto* w = weightsOf (layer, 3);
    if (w == nullptr)
        return report.fail (index, "\"weights\" must hold kernel, recurrent kernel and bias");
    // With O = 2 each row has 8 columns: two units for each of the gates i, f, c, o in turn.
    if (! isMatrix (at (*w, 0), I, 4 * O))
        return report.fail (index, "kernel must be inputs x 4N finite numbers");
    if (! isMatrix (at (*w, 1), O, 4 * O))
        return report.fail (index, "recurrent kernel must be N x 4N finite numbers");
    if (! isVector (at (*w, 2), 4 * O))
        return report.fail (index, "bias must be 4N finite numbers");
    return true;
}

// Columns are passed in document order and the layer's setters map them to padded storage: with O
// = 2 and a padded size of 8, column 3 goes to (3 / 2) * 8 + 3 % 2 = 9. The setters' results can
// be ignored because the loop limits are the layer's own sizes. The recurrent state is not
// touched; a clean start needs reset().
template <typename T, int I, int O, SampleRateCorrectionMode M>
void write (const json& layer, LSTMLayerT<T, I, O, M>& target) noexcept
{
    const auto& w = *member (layer, "weights");
    for (int r = 0; r < I; ++r)
        for (int c = 0; c < 4 * O; ++c)
            target.setWVal (r, c, static_cast<T> (valueOf (at (at (at (w, 0), r), c))));
    for (int r = 0; r < O; ++r)
        for (int c = 0; c < 4 * O; ++c)
            target.setUVal (r, c, static_cast<T> (valueOf (at (at (at (w, 1), r), c))));
    for (int c = 0; c < 4 * O; ++c)
        target.setBVal (c, static_cast<T> (valueOf (at (at (w, 2), c))));
}

template <typename T, int I, int O, SampleRateCorrectionMode M>
bool check (const json& layer, const GRULayerT<T, I, O, M>&, int index, const Report& report)
{
    if (! hasType (layer, "gru"))
        return report.fail (index, "expected type \"gru\"");
    if (! endsWith (member (layer, "shape"), O))
        return report.fail (index, "shape does not end in the layer's unit count");
    const auto* w = weightsOf (layer, 3);
    if (w == nullptr)
        return report.fail (index, "\"weights\" must hold kernel, recurrent kernel and bias");
    if (! isMatrix (at (*w, 0), I, 3 * O))
        return report.fail (index, "kernel must be inputs x 3N finite numbers");
    if (! isMatrix (at (*w, 1), O, 3 * O))
        return report.fail (index, "recurrent kernel must be N x 3N finite numbers");
    // Two bias rows are required because the GRU step scales U_h h + b1_h by the reset gate but
    // not W_h x + b0_h, so the candidate's two biases cannot be merged. A flat bias vector is
    // refused.
    if (! isMatrix (at (*w, 2), 2, 3 * O))
        return report.fail (index, "bias must be 2 x 3N finite numbers");
    return true;
}

template <typename T, int I, int O, SampleRateCorrectionMode M>
void write (const json& layer, GRULayerT<T, I, O, M>& target) noexcept
{
    const auto& w = *member (layer, "weights");
    for (int r = 0; r < I; ++r)
        for (int c = 0; c < 3 * O; ++c)
            target.setWVal (r, c, static_cast<T> (valueOf (at (at (at (w, 0), r), c))));
    for (int r = 0; r < O; ++r)
        for (int c = 0; c < 3 * O; ++c)
            target.setUVal (r, c, static_cast<T> (valueOf (at (at (at (w, 1), r), c))));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3 * O; ++c)
            target.setBVal (r, c, static_cast<T> (valueOf (at (at (at (w, 2), r), c))));
}

template <typename T, int I, int O>
bool check (const json& layer, const DenseT<T, I, O>&, int index, const Report& report)
{
    if (! hasType (layer, "dense") && ! hasType (layer, "time-distributed-dense"))
        return report.fail (index, "expected type \"dense\"");
    if (! endsWith (member (layer, "shape"), O))
        return report.fail (index, "shape does not end in the layer's output count");
    // A missing activation is accepted, while one given as JSON null is refused because it is not
    // a string.
    if (const auto* a = member (layer, "activation"))
    {
        // the layer has no activation of its own: one that asks for another cannot be run
        if (! a->is_string() || ! (a->get_ref<const std::string&>().empty() || a->get_ref<const std::string&>() == "linear"))
            return report.fail (index, "dense activation must be empty");
    }
    const auto* w = weightsOf (layer, 2);
    if (w == nullptr)
        return report.fail (index, "\"weights\" must hold kernel and bias");
    // Rows are inputs and columns are outputs, the same orientation that write passes to
    // setWeight.
    if (! isMatrix (at (*w, 0), I, O))
        return report.fail (index, "kernel must be inputs x outputs finite numbers");
    if (! isVector (at (*w, 1), O))
        return report.fail (index, "bias must be outputs finite numbers");
    return true;
}

template <typename T, int I, int O>
void write (const json& layer, DenseT<T, I, O>& target) noexcept
{
    const auto& w = *member (layer, "weights");
    for (int r = 0; r < I; ++r)
        for (int c = 0; c < O; ++c)
            target.setWeight (r, c, static_cast<T> (valueOf (at (at (at (w, 0), r), c))));
    for (int c = 0; c < O; ++c)
        target.setBiasVal (c, static_cast<T> (valueOf (at (at (w, 1), c))));
}

//==============================================================================
template <typename Tuple, size_t... Is>
bool checkAll (const json& layers, const Tuple& model, const Report& report, std::index_sequence<Is...>)
{
    // The fold stops at the first layer that fails, so at most one layer is reported. Indexing
    // layers[Is] relies on loadLayers having compared the array's size with the tuple's.
    return (check (layers[Is], std::get<Is> (model), static_cast<int> (Is), report) && ...);
}

template <typename Tuple, size_t... Is>
void writeAll (const json& layers, Tuple& model, std::index_sequence<Is...>) noexcept
{
    (write (layers[Is], std::get<Is> (model)), ...);
}

/** Loads `document` into the layers of a model with `inputs` inputs; true when it fitted. */
template <typename... Layers>
bool loadLayers (const json& document, std::tuple<Layers...>& model, int inputs, bool debug) noexcept
{
    const Report report { debug };
    try
    {
        if (! document.is_object())
            return report.fail (-1, "not a JSON object");
        if (! endsWith (member (document, "in_shape"), inputs))
            return report.fail (-1, "\"in_shape\" does not end in the model's input count");
        const auto* layers = member (document, "layers");
        if (layers == nullptr || ! layers->is_array())
            return report.fail (-1, "no \"layers\" array");
        // Must precede checkAll, which indexes the array up to the model's layer count without a
        // bounds check.
        if (layers->size() < sizeof...(Layers))
            return report.fail (-1, "fewer layers than the model has");

        constexpr auto indices = std::index_sequence_for<Layers...> {};
        if (! checkAll (*layers, model, report, indices))
            return false;
        writeAll (*layers, model, indices);
        return true;
    }
    catch (...)
    {
        // Reached only by a throw before writing starts: writeAll is noexcept, so a throw there
        // would end the program instead. A false result therefore means that no weight was
        // changed.
        return false;
    }
}
} // namespace ZelmarNN::loader
