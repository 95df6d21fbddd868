# Text: the text target drawn on the sprite quad, tinted by the vertex colour.
# Parameters: Texture1 (the text, white with coverage in alpha).

sampler Texture1 linear clamp

technique Common
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    fragment text

glsl text
uniform sampler2D Texture1;
void main() {
  o_color = texture(Texture1, v_texcoord0.xy) * v_diffuse;
}
end
