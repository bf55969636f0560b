#pragma once

#include "processor/neural/ModelLoader.h"

#include <tuple>
#include <utility>

namespace ZelmarNN
{
/** A chain of layers fixed at compile time: each layer reads the previous layer's `outs`. */
template <typename T, int in_sizet, int out_sizet, typename... Layers>
class ModelT
{
public:
    static constexpr int in_size = in_sizet;
    static constexpr int out_size = out_sizet;
    static constexpr size_t layerCount = sizeof...(Layers);

    static_assert (layerCount > 0, "a model needs at least one layer");

private:
    using LayerTuple = std::tuple<Layers...>;
    using First = std::tuple_element_t<0, LayerTuple>;
    using Last = std::tuple_element_t<layerCount - 1, LayerTuple>;

    template <size_t... Is>
    static constexpr bool chained (std::index_sequence<Is...>)
    {
        return ((std::tuple_element_t<Is, LayerTuple>::out_size == std::tuple_element_t<Is + 1, LayerTuple>::in_size) && ... && true);
    }

    static_assert (First::in_size == in_size, "first layer must take the model's inputs");
    static_assert (Last::out_size == out_size, "last layer must give the model's outputs");
    static_assert (chained (std::make_index_sequence<layerCount - 1> {}), "each layer must take the previous layer's outputs");

public:
    template <size_t i>
    auto& get() noexcept { return std::get<i> (layers); }

    template <size_t i>
    const auto& get() const noexcept { return std::get<i> (layers); }

    /** Clears every layer's state; weights stay. */
    void reset() noexcept
    {
        std::apply ([] (auto&... layer) { (layer.reset(), ...); }, layers);
    }

    /** One step on in_size inputs; returns the first output (all of them via getOutputs()). */
    T forward (const T* input) noexcept
    {
        forwardFrom<0> (input);
        return std::get<layerCount - 1> (layers).outs[0];
    }

    const T* getOutputs() const noexcept { return std::get<layerCount - 1> (layers).outs; }

    /** Loads weights from a Keras-style document. False, with every layer unchanged, when the
        document does not fit the model; `debug` prints why to stderr. Never throws. */
    bool parseJson (const nlohmann::json& document, bool debug = false) noexcept
    {
        return loader::loadLayers (document, layers, in_size, debug);
    }

    void setIsa (Isa wanted) noexcept
    {
        std::apply ([wanted] (auto&... layer) { (layer.setIsa (wanted), ...); }, layers);
    }

private:
    template <size_t i>
    void forwardFrom (const T* input) noexcept
    {
        auto& layer = std::get<i> (layers);
        layer.forward (input);
        if constexpr (i + 1 < layerCount)
            forwardFrom<i + 1> (layer.outs);
    }

    LayerTuple layers;
};

/** Free form of ModelT::parseJson. */
template <typename Model>
bool parseJson (const nlohmann::json& document, Model& model, bool debug = false) noexcept
{
    return model.parseJson (document, debug);
}
} // namespace ZelmarNN
