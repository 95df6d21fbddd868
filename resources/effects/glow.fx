# Glow: the sprites' glow shapes are gathered in an off-screen target, coloured
# and laid over the picture; then the sprites themselves are drawn.
# Parameters: Texture1, Texture2 (textures); BlendColor (glow colour, strength in w).
#   Blend_Max     glow shapes into the target: shape alpha x vertex alpha, summed, capped at 1
#   Blend_Screen  the glow colour screened over the picture where the target (Texture2) is lit
#   Blend_Normal  the glow colour blended over the picture where the target is lit
#   Common        the sprites: picture x vertex colour

sampler Texture1 linear clamp
sampler Texture2 linear clamp

technique Blend_Max
  pass
    blend one one
    cull none
    depth off
    fragment shape

technique Blend_Screen
  pass
    blend one invsrccolor
    cull none
    depth off
    fragment screen

technique Blend_Normal
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    fragment normal

technique Common
  pass
    blend srcalpha invsrcalpha
    cull none
    depth off
    fragment sprite

glsl common
uniform sampler2D Texture1;
uniform sampler2D Texture2;
uniform vec4 BlendColor;
float Glow() { return min(texture(Texture2, v_texcoord0.xy).a, 1.0) * BlendColor.a; }
end

glsl shape
void main() {
  float a = texture(Texture1, v_texcoord0.xy).a * v_diffuse.a;
  o_color = vec4(a);
}
end

glsl screen
void main() {
  // With source one and destination 1 - source this is a screen of the picture.
  o_color = vec4(BlendColor.rgb * Glow(), 1.0);
}
end

glsl normal
void main() {
  o_color = vec4(BlendColor.rgb, Glow());
}
end

glsl sprite
void main() {
  o_color = texture(Texture1, v_texcoord0.xy) * v_diffuse;
}
end
